// iconrender: renders every player unit's figure offscreen with the game's own renderer and writes
// the army icons: <Icon>.png (the whole figure, for cards), head_<Icon>.png (a portrait on its
// frame), tip_<Icon>.png (a small figure for map hints) and head_kind_<Icon>.png (the badge of the
// unit's kind, from the kind emblems). Icons come from content/tables/KnightArmy.csv.
//   iconrender --content DIR --generated DIR --art DIR --out DIR
// --generated holds the unit prefabs (Resources/Prefabs/Character); --art the rendered SVG
// backgrounds (portrait_frame.png, kind_<SoldierKind>.png). Needs an OpenGL context (SDL's
// offscreen driver is enough). Exits 1 naming what was missing.
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// One icon to render: the prefab name under Prefabs/Character, the base name of the four output
// files, and the number that picks the kind_<n>.png badge.
struct Unit {
    std::string model, icon;
    int kind = 0;
};

// Splits on commas outside quotes and drops the quotes themselves, so a,"b,c",d gives the three
// fields a / b,c / d. Carriage returns are dropped too, which keeps the last field of a CRLF line
// comparable with plain text.
std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') cur += c;
    }
    // The last field has no comma after it, so it is pushed here; an empty line therefore yields
    // one empty field, not none.
    out.push_back(cur);
    return out;
}

// Fills units in sheet order, one entry per distinct icon. Returns false when the file cannot be
// opened, has no header line or lacks one of the three columns; skipped rows are not an error.
bool ReadUnits(const std::string& csv, std::vector<Unit>& units) {
    std::ifstream in(csv);
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    const auto head = SplitCsvLine(line);
    // Columns are found by their exact header text, so the sheet may reorder them or gain others.
    auto col = [&](const char* name) {
        for (size_t i = 0; i < head.size(); ++i)
            if (head[i] == name) return static_cast<int>(i);
        return -1;
    };
    const int m = col("ModelPrefab"), ic = col("Icon"), k = col("SoldierKind");
    if (m < 0 || ic < 0 || k < 0) return false;
    std::map<std::string, bool> seen;
    while (std::getline(in, line)) {
        const auto f = SplitCsvLine(line);
        // Rows too short to hold all three columns, blank lines included, and rows without an icon
        // are passed over before any field is indexed.
        if (static_cast<int>(f.size()) <= std::max({m, ic, k}) || f[static_cast<size_t>(ic)].empty()) continue;
        // operator[] inserts false for a new icon, so the first row naming an icon decides its
        // model and kind, and later rows with that icon are ignored.
        if (seen[f[static_cast<size_t>(ic)]]) continue;
        seen[f[static_cast<size_t>(ic)]] = true;
        units.push_back({f[static_cast<size_t>(m)], f[static_cast<size_t>(ic)], std::atoi(f[static_cast<size_t>(k)].c_str())});
    }
    return true;
}

// A float image with four values per pixel. Row 0 is the top row, the order in which WritePng
// hands rows to the PNG writer.
struct Rgba {
    int w = 0, h = 0;
    std::vector<float> px;  // straight alpha, 0..1
    // There is no bounds check: callers keep x within 0..w-1 and y within 0..h-1.
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]; }
};

// Renders the scene twice, over black and over white: their difference is the coverage.
bool RenderMatte(Camera* cam, const std::string& tmp, Rgba& out) {
    cam->backgroundColor = Color(0, 0, 0, 1);
    if (!Renderer::Screenshot(tmp)) return false;
    // Both shots go to the same path, so the black one is loaded before the second screenshot
    // overwrites it.
    auto black = Texture::FromFile(tmp);
    cam->backgroundColor = Color(1, 1, 1, 1);
    if (!Renderer::Screenshot(tmp)) return false;
    auto white = Texture::FromFile(tmp);
    if (!black || !white) return false;
    out.w = black->width();
    out.h = black->height();
    out.px.assign(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4, 0);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // GetPixel is asked for rows from the opposite end, which puts the top of the picture
            // in row 0. LoadPng flips the same way, so shots and art line up.
            const Color b = black->GetPixel(x, out.h - 1 - y), w = white->GetPixel(x, out.h - 1 - y);
            // A pixel of colour c and coverage a reads c*a over black and c*a + (1-a) over white,
            // so the difference is 1-a, averaged here over the three channels. Half-covered red
            // reads (0.5, 0, 0) and (1, 0.5, 0.5), giving a = 0.5.
            const float a = std::clamp(1.0f - ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / 3.0f, 0.0f, 1.0f);
            float* p = out.at(x, y);
            // The black shot holds colour times coverage, so dividing by a restores straight
            // colour: 0.5 / 0.5 = 1 for that red. Nearly empty pixels become black instead of
            // dividing by almost zero.
            p[0] = a > 0.004f ? std::min(1.0f, b.r / a) : 0;
            p[1] = a > 0.004f ? std::min(1.0f, b.g / a) : 0;
            p[2] = a > 0.004f ? std::min(1.0f, b.b / a) : 0;
            p[3] = a;
        }
    return true;
}

// Box-filters the image down by an integer factor (premultiplied, so edges stay clean).
Rgba Shrink(Rgba& in, int f) {
    Rgba out;
    // Integer division: columns and rows left over when the size is not a multiple of f are
    // dropped.
    out.w = in.w / f;
    out.h = in.h / f;
    out.px.assign(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4, 0);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float s[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx) {
                    const float* p = in.at(x * f + dx, y * f + dy);
                    // Colour is weighted by alpha so that empty pixels do not darken an edge. One
                    // opaque red pixel among three empty ones gives alpha 1/4 and still full red,
                    // since the colour is divided by the summed alpha, not by the pixel count.
                    s[0] += p[0] * p[3], s[1] += p[1] * p[3], s[2] += p[2] * p[3], s[3] += p[3];
                }
            float* o = out.at(x, y);
            const float n = static_cast<float>(f * f);
            o[3] = s[3] / n;
            for (int c = 0; c < 3; ++c) o[c] = s[3] > 0 ? s[c] / s[3] : 0;
        }
    return out;
}

bool LoadPng(const std::string& file, Rgba& out) {
    auto t = Texture::FromFile(file);
    if (!t) return false;
    out.w = t->width();
    out.h = t->height();
    out.px.assign(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4, 0);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const Color c = t->GetPixel(x, out.h - 1 - y);
            float* p = out.at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return true;
}

// Draws src over dst at (ox, oy), only where the mask (when given, same size as dst) is opaque.
void Over(Rgba& dst, Rgba& src, int ox, int oy, Rgba* mask = nullptr) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const int dx = x + ox, dy = y + oy;
            // Parts of src that fall outside dst are clipped, so negative offsets are allowed.
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            float* s = src.at(x, y);
            float a = s[3];
            // The mask is read at dst coordinates and scales the source alpha, so half-opaque mask
            // pixels give a soft edge.
            if (mask) a *= mask->at(dx, dy)[3];
            float* d = dst.at(dx, dy);
            // Straight-alpha "over": each colour is weighted by what it contributes, then divided
            // by the resulting alpha. A source of alpha 0.5 on an opaque pixel gives alpha 1 and
            // an even mix of both colours.
            const float oa = a + d[3] * (1 - a);
            for (int c = 0; c < 3; ++c) d[c] = oa > 0 ? (s[c] * a + d[c] * d[3] * (1 - a)) / oa : 0;
            d[3] = oa;
        }
}

bool WritePng(const std::string& file, Rgba& img) {
    std::vector<unsigned char> px(img.px.size());
    // Adding 0.5 before the cast rounds to the nearest byte where the cast alone would cut off:
    // 0.5 becomes 128.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(std::clamp(img.px[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    return stbi_write_png(file.c_str(), img.w, img.h, 4, px.data(), img.w * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content, generated, art, out;
    // Options are read as name and value pairs; an unknown name is skipped with its value, and a
    // missing required one is caught by the check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--content") content = argv[i + 1];
        else if (a == "--generated") generated = argv[i + 1];
        else if (a == "--art") art = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
    }
    if (content.empty() || generated.empty() || art.empty() || out.empty()) {
        std::fprintf(stderr, "usage: iconrender --content DIR --generated DIR --art DIR --out DIR\n");
        return 2;
    }
    std::vector<Unit> units;
    if (!ReadUnits(content + "/tables/KnightArmy.csv", units)) {
        std::fprintf(stderr, "%s/tables/KnightArmy.csv: cannot read ModelPrefab, SoldierKind and Icon\n", content.c_str());
        return 1;
    }
    fs::create_directories(out);
    const std::string work = out + "/.work";
    fs::create_directories(work);
    Paths::Init(work, content, generated);
    // The figures name game components this tool does not know (logged): only their looks matter.
    Log::SetLevel(LogLevel::Error);
    RegisterEngineComponents();
    // Shots are taken at twice the card size: 256 is halved to 128 for cards and portraits, and
    // once more to 64 for the tip.
    constexpr int kSize = 256;
    if (!Renderer::EnsureOffscreenContext(kSize, kSize)) {
        std::fprintf(stderr, "iconrender: no OpenGL context can be made\n");
        return 1;
    }
    Screen::SetSize(kSize, kSize);
    Rgba frame;
    if (!LoadPng(art + "/portrait_frame.png", frame)) {
        std::fprintf(stderr, "%s/portrait_frame.png: cannot read\n", art.c_str());
        return 1;
    }
    const std::string tmp = work + "/shot.png";
    int failures = 0;
    // A missing figure or badge is counted and the loop goes on, so one run reports them all; a
    // failed shot or write ends the run at once.
    for (const Unit& u : units) {
        Engine::ResetForTests();
        SceneManager::CreateScene("Icons");
        GameObject* prefab = Resources::LoadTemplate("Prefabs/Character/" + u.model);
        if (!prefab) {
            std::fprintf(stderr, "iconrender: no figure Prefabs/Character/%s for icon %s\n", u.model.c_str(), u.icon.c_str());
            ++failures;
            continue;
        }
        GameObject* fig = GameObject::Instantiate(prefab);
        fig->SetActive(true);
        // The figure faces the sun's side (-Z), turned a little, as on a card.
        fig->transform().setEulerAngles({0, 205, 0});
        Transform* head = fig->transform().Find("Body/Head");
        Transform* faceT = fig->transform().Find("Body/Head/Face");
        // The head's height is the yardstick for framing the whole figure; 1.4 stands in when the
        // prefab has no Body/Head node.
        const float headY = head ? head->position().y : 1.4f;
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->setTag("MainCamera");
        auto* cam = camGo->AddComponent<Camera>();
        // Figure and camera both exist before this single step. Only the camera changes between
        // the shots that follow, which the black and white pair relies on.
        Engine::Step();

        // The whole figure.
        cam->fieldOfView = 30;
        const Vector3 mid(0, headY * 0.58f, 0);
        // Distances scale with the head height, so tall and short figures fill the picture alike.
        // With headY 1.4 the camera aims at height 0.81 from height 1.30 and 4.06 away on the -Z
        // side.
        camGo->transform().setPosition(mid + Vector3(0, headY * 0.35f, -headY * 2.9f));
        camGo->transform().LookAt(mid);
        Rgba full;
        if (!RenderMatte(cam, tmp, full)) return 1;
        Rgba figure = Shrink(full, 2);  // 128 x 128
        // A portrait: head and shoulders, in the frame.
        const Vector3 face = faceT ? faceT->position() : Vector3(0, headY, 0);
        // The portrait is framed by the face's world height. The floor of 0.1 keeps the camera
        // from landing on its aim point when the scale is tiny; a face height of 0.3 puts it 1.8
        // away.
        const float faceH = faceT ? std::max(faceT->lossyScale().y, 0.1f) : headY * 0.25f;
        const Vector3 aim = face - Vector3(0, faceH * 0.35f, 0);
        camGo->transform().setPosition(aim + Vector3(0, faceH * 0.8f, -faceH * 6.0f));
        camGo->transform().LookAt(aim);
        Rgba close;
        if (faceT && !RenderMatte(cam, tmp, close)) return 1;
        // A figure without a face (an engine of war) shows whole in its frame.
        Rgba portrait = faceT ? Shrink(close, 2) : figure;
        // A copy, because Over draws into its target and the loaded frame is needed again for the
        // next unit.
        Rgba head128 = frame;
        Rgba inner;
        // The portrait is centred on the frame. The mask is optional: without portrait_mask.png
        // the portrait is drawn unclipped.
        if (LoadPng(art + "/portrait_mask.png", inner)) Over(head128, portrait, (head128.w - portrait.w) / 2, (head128.h - portrait.h) / 2, &inner);
        else Over(head128, portrait, (head128.w - portrait.w) / 2, (head128.h - portrait.h) / 2);
        Rgba tip = Shrink(figure, 2);  // 64 x 64
        Rgba kind;
        const std::string kindFile = art + "/kind_" + std::to_string(u.kind) + ".png";
        // The badge is checked before anything is written, so a unit without one gets none of its
        // four files from this run.
        if (!LoadPng(kindFile, kind)) {
            std::fprintf(stderr, "%s: cannot read (kind badge of %s)\n", kindFile.c_str(), u.icon.c_str());
            ++failures;
            continue;
        }
        if (!WritePng(out + "/" + u.icon + ".png", figure) || !WritePng(out + "/head_" + u.icon + ".png", head128) ||
            !WritePng(out + "/tip_" + u.icon + ".png", tip) || !WritePng(out + "/head_kind_" + u.icon + ".png", kind)) {
            std::fprintf(stderr, "iconrender: cannot write into %s\n", out.c_str());
            return 1;
        }
    }
    Renderer::Shutdown();
    // Any counted failure makes the exit code 1, even though the icons of the other units were
    // written.
    return failures ? 1 : 0;
}
