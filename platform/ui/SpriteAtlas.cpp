// Atlas files: a JSON list of named rectangles plus the image they cut.
#include "platform/BoundedJson.h"
#include "platform/ui/SpriteAtlas.h"

#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RunStatus.h"
#include "platform/render/Texture.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace engine {

// Turns an atlas's JSON into named sprites that share one texture, and resolves sprite references
// in text form. LoadAsset reads and parses the file, then FromJson checks it, gets the image
// through a callback and hands the accepted rectangles to FromRects; borders and pixelsPerUnit are
// filled in afterwards. Damage to the file as a whole yields nullptr and fails the run, while a
// bad sprite is logged and left out. Prefetch follows the same path as far as the image name and
// reports nothing.
std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> tex, std::string name) {
    if (!tex) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->pixelRect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->uv = {0, 0, 1, 1};
    // Moved last, because the size above is read through tex.
    s->texture = std::move(tex);
    return s;
}

// The texture must not be null, as its size is read at once. In a 100 x 100 image the rectangle
// (10, 20, 30, 40) gets u from 0.1 to 0.4 and v from 0.4 to 0.8.
std::shared_ptr<SpriteAtlas> SpriteAtlas::FromRects(std::shared_ptr<Texture> tex, const std::map<std::string, Vector4>& rects) {
    auto a = std::make_shared<SpriteAtlas>();
    a->mTexture = tex;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    for (const auto& [name, r] : rects) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = tex;
        s->pixelRect = r;
        // Rows are stored bottom first: a rectangle measured from the top flips.
        s->uv = {r.x / tw, 1.0f - (r.y + r.w) / th, (r.x + r.z) / tw, 1.0f - r.y / th};
        a->mSprites[name] = std::move(s);
    }
    return a;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadAsset(const std::string& path) {
    const auto file = Paths::FindResource(path, {".json", ""});
    if (!file) {
        RunStatus::Fail("sprite atlas not found: " + path);
        return nullptr;
    }
    // One line says what is wrong; the run cannot draw its screens without the atlas.
    std::string why;
    const auto text = FileBytes::ReadText(*file, FileBytes::kContentLimit, &why);
    const auto j = text ? BoundedJson::ParseText(*text, &why) : std::nullopt;
    // Kept apart from why, so the failure line can give both FromJson's reason and the image
    // reader's own detail.
    std::string imageWhy;
    auto atlas = j ? FromJson(*j, *file, [&](const std::string& image) { return Texture::Read(image, &imageWhy); }, &why) : nullptr;
    if (!atlas) RunStatus::Fail(fmt::format("sprite atlas {} is damaged ({}{})", *file, why, imageWhy.empty() ? "" : ": " + imageWhy));
    return atlas;
}

void SpriteAtlas::Prefetch(const std::string& path) {
    // Anything wrong here is left for the load itself to report.
    const auto file = Paths::FindResource(path, {".json", ""});
    const auto text = file ? FileBytes::ReadText(*file, FileBytes::kContentLimit, nullptr) : std::nullopt;
    const auto j = text ? BoundedJson::ParseText(*text, nullptr) : std::nullopt;
    if (!j || !j->is_object() || !j->contains("image") || !(*j)["image"].is_string()) return;
    // Joined to the JSON file's folder just as FromJson does it, so both name the same image.
    Texture::Prefetch((std::filesystem::path(*file).parent_path() / (*j)["image"].get<std::string>()).string());
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& j, const std::string& file,
                                                   const std::function<std::shared_ptr<Texture>(const std::string&)>& loadImage, std::string* why) {
    // Logs only when the caller passed no why; LoadAsset passes one and puts the reason into its
    // own single line.
    auto fail = [&](std::string reason) -> std::shared_ptr<SpriteAtlas> {
        if (why) *why = std::move(reason);
        else Log::Error("sprite atlas {}: {}", file, reason);
        return nullptr;
    };
    if (!j.is_object() || !j.contains("image") || !j["image"].is_string() || !j.contains("sprites") || !j["sprites"].is_object())
        return fail("expected {\"image\": ..., \"sprites\": {...}}");
    const std::string image = (std::filesystem::path(file).parent_path() / j["image"].get<std::string>()).string();
    auto tex = loadImage(image);
    if (!tex) return fail("cannot read image " + image);
    std::map<std::string, Vector4> rects;
    std::map<std::string, Vector4> borders;
    for (auto& [name, r] : j["sprites"].items()) {
        // Each number within a sane pixel range before it becomes a float: a float cannot hold 1e80.
        const bool numbers = r.is_array() && std::all_of(r.begin(), r.end(), [](const nlohmann::json& x) {
            return x.is_number() && x.get<double>() >= -1e9 && x.get<double>() <= 1e9;
        });
        // The size test also turns away an empty array, for which all_of is true.
        if (!numbers || (r.size() != 4 && r.size() != 8)) {
            Log::Error("sprite atlas {}: sprite {} needs [x, y, w, h] or [x, y, w, h, left, bottom, right, top]", file, name);
            continue;
        }
        if (r.size() == 8) {
            const Vector4 b(r[4].get<float>(), r[5].get<float>(), r[6].get<float>(), r[7].get<float>());
            // Opposite borders may meet but not overlap: on a sprite 20 wide, left 12 and right 8
            // pass, left 12 and right 9 do not.
            if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || b.x + b.z > r[2].get<float>() || b.y + b.w > r[3].get<float>()) {
                Log::Error("sprite atlas {}: sprite {} has a border wider than itself", file, name);
                continue;
            }
            // The rectangle check below may still reject this sprite. The leftover border does no
            // harm, since borders are looked up by the names of sprites in the finished atlas.
            borders[name] = b;
        }
        Vector4 v(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
        // Touching the far edge is allowed: x 90 with width 10 fits an image 100 wide. Zero width
        // or height is refused.
        if (v.x < 0 || v.y < 0 || v.z <= 0 || v.w <= 0 || v.x + v.z > static_cast<float>(tex->width()) || v.y + v.w > static_cast<float>(tex->height())) {
            Log::Error("sprite atlas {}: sprite {} lies outside the {} x {} image", file, name, tex->width(), tex->height());
            continue;
        }
        rects[name] = v;
    }
    // A bad pixelsPerUnit is logged and leaves 1; the atlas still loads.
    float ppu = 1.0f;
    if (j.contains("pixelsPerUnit")) {
        if (j["pixelsPerUnit"].is_number() && j["pixelsPerUnit"].get<double>() > 0 && j["pixelsPerUnit"].get<double>() <= 1e9)
            ppu = j["pixelsPerUnit"].get<float>();
        else Log::Error("sprite atlas {}: pixelsPerUnit must be a number above 0", file);
    }
    // The half added to each coordinate aims at the pixel's centre, and v is flipped as for
    // sprites: [3, 0] in an 8 x 8 image gives (0.4375, 0.9375). A bad entry is logged and the
    // texture's white texel is left as it was.
    if (j.contains("white")) {
        const auto& w = j["white"];
        // Compared as doubles: a number beyond an int's range must not be converted to one to find out.
        const auto inside = [](const nlohmann::json& v, int size) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() < size; };
        if (w.is_array() && w.size() == 2 && inside(w[0], tex->width()) && inside(w[1], tex->height()))
            tex->SetWhiteTexel({(w[0].get<float>() + 0.5f) / static_cast<float>(tex->width()), 1.0f - (w[1].get<float>() + 0.5f) / static_cast<float>(tex->height())});
        else Log::Error("sprite atlas {}: white must be [x, y] inside the image", file);
    }
    auto atlas = FromRects(tex, rects);
    // FromRects knows only rectangles, so the shared scale and the borders are added here; a
    // sprite without a border entry keeps zeros.
    for (auto& [name, s] : atlas->mSprites) {
        s->pixelsPerUnit = ppu;
        if (auto b = borders.find(name); b != borders.end()) s->border = b->second;
    }
    return atlas;
}

bool SpriteAtlas::SetBorder(const std::string& name, Vector4 border) {
    auto it = mSprites.find(name);
    if (it == mSprites.end()) return false;
    // Changes the shared Sprite object, so everyone who already got it from GetSprite sees the new
    // border.
    it->second->border = border;
    return true;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = mSprites.find(name);
    return it == mSprites.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::spriteNames() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [n, s] : mSprites) out.push_back(n);
    return out;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& reference) {
    // The first colon splits the reference: "Icons:head:big" asks atlas "Icons" for the sprite
    // "head:big".
    const auto colon = reference.find(':');
    if (colon != std::string::npos) {
        auto atlas = Resources::Load<SpriteAtlas>(reference.substr(0, colon));
        if (!atlas) return nullptr;
        auto s = atlas->GetSprite(reference.substr(colon + 1));
        if (!s) Log::Error("sprite {} not in atlas {}", reference.substr(colon + 1), reference.substr(0, colon));
        return s;
    }
    // Without a colon each successful call wraps the texture in a new Sprite, whereas atlas
    // sprites are shared between callers.
    auto tex = Resources::Load<Texture>(reference);
    return tex ? Sprite::FromTexture(tex, reference) : nullptr;
}

}  // namespace engine
