// atlaspack: packs PNG images into one atlas image and its JSON rectangles (the sprite atlas format).
//   atlaspack --out DIR/Name [--ppu 2] [--borders DIR] image.png|folder ...
// Writes DIR/Name.png and DIR/Name.json. A sprite is named after its file (without ".png"). With
// --borders, an SVG of the same name in DIR may carry data-border="left bottom right top" (in SVG
// units): the sprite becomes a nine-slice with that border times --ppu. Sprites are padded with
// their own edge pixels so smooth sampling never bleeds a neighbour in; a white block is added for
// plain-colour quads. Exits 1 with a line per problem when an image cannot be read.
#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Image {
    std::string name;
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int x = 0, y = 0;
    bool hasBorder = false;
    float border[4] = {0, 0, 0, 0};
};

constexpr int kPad = 2;
constexpr int kWidth = 2048;

bool ReadBorder(const fs::path& svg, float ppu, Image& img) {
    std::ifstream in(svg);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // data-border="left bottom right top" (spaces or commas between the four numbers).
    const std::string key = "data-border=\"";
    const size_t start = text.find(key);
    if (start == std::string::npos) return false;
    const size_t end = text.find('"', start + key.size());
    if (end == std::string::npos) return false;
    std::string values = text.substr(start + key.size(), end - start - key.size());
    for (char& c : values)
        if (c == ',') c = ' ';
    std::istringstream fields(values);
    float border[4];
    for (float& b : border)
        if (!(fields >> b) || b < 0) return false;
    for (int i = 0; i < 4; ++i) img.border[i] = border[i] * ppu;
    img.hasBorder = true;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, bordersDir;
    float ppu = 1;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--ppu" && i + 1 < argc) ppu = std::stof(argv[++i]);
        else if (a == "--borders" && i + 1 < argc) bordersDir = argv[++i];
        else if (fs::is_directory(a)) {
            // Every PNG of a folder, in name order.
            std::vector<std::string> found;
            for (const auto& e : fs::directory_iterator(a))
                if (e.path().extension() == ".png") found.push_back(e.path().string());
            std::sort(found.begin(), found.end());
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else inputs.push_back(a);
    }
    if (out.empty() || inputs.empty() || ppu <= 0) {
        std::fprintf(stderr, "usage: atlaspack --out DIR/Name [--ppu N] [--borders SVGDIR] image.png ...\n");
        return 2;
    }
    std::vector<Image> images;
    bool ok = true;
    for (const auto& file : inputs) {
        Image img;
        img.name = fs::path(file).stem().string();
        int n = 0;
        unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &n, 4);
        if (!data) {
            std::fprintf(stderr, "%s: cannot read the image\n", file.c_str());
            ok = false;
            continue;
        }
        img.px.assign(data, data + static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4);
        stbi_image_free(data);
        if (img.w + 2 * kPad > kWidth) {
            std::fprintf(stderr, "%s: wider than the atlas (%d pixels)\n", file.c_str(), kWidth);
            ok = false;
            continue;
        }
        if (!bordersDir.empty()) ReadBorder(fs::path(bordersDir) / (img.name + ".svg"), ppu, img);
        images.push_back(std::move(img));
    }
    if (!ok) return 1;
    // The white block first, then tallest first on shelves.
    Image white;
    white.name = "__white";
    white.w = white.h = 4;
    white.px.assign(4 * 4 * 4, 255);
    images.insert(images.begin(), std::move(white));
    std::stable_sort(images.begin() + 1, images.end(), [](const Image& a, const Image& b) { return a.h > b.h; });
    int x = 0, y = 0, shelf = 0;
    for (auto& img : images) {
        const int w = img.w + 2 * kPad, h = img.h + 2 * kPad;
        if (x + w > kWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        img.x = x + kPad;
        img.y = y + kPad;
        x += w;
        shelf = std::max(shelf, h);
    }
    int height = y + shelf;
    height = (height + 3) / 4 * 4;
    std::vector<unsigned char> atlas(static_cast<size_t>(kWidth) * static_cast<size_t>(height) * 4, 0);
    for (const auto& img : images)
        for (int dy = -kPad; dy < img.h + kPad; ++dy)
            for (int dx = -kPad; dx < img.w + kPad; ++dx) {
                // Padding repeats the edge pixels.
                const int sx = std::clamp(dx, 0, img.w - 1), sy = std::clamp(dy, 0, img.h - 1);
                const size_t s = (static_cast<size_t>(sy) * static_cast<size_t>(img.w) + static_cast<size_t>(sx)) * 4;
                const size_t d = (static_cast<size_t>(img.y + dy) * kWidth + static_cast<size_t>(img.x + dx)) * 4;
                std::copy_n(&img.px[s], 4, &atlas[d]);
            }
    const fs::path outPath(out);
    fs::create_directories(outPath.parent_path());
    const std::string png = out + ".png";
    if (!stbi_write_png(png.c_str(), kWidth, height, 4, atlas.data(), kWidth * 4)) {
        std::fprintf(stderr, "%s: cannot write\n", png.c_str());
        return 1;
    }
    nlohmann::ordered_json j;
    j["image"] = outPath.filename().string() + ".png";
    j["pixelsPerUnit"] = ppu;
    j["white"] = {images[0].x + 1, images[0].y + 1};
    nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
    std::vector<const Image*> byName;
    for (const auto& img : images)
        if (img.name != "__white") byName.push_back(&img);
    std::sort(byName.begin(), byName.end(), [](const Image* a, const Image* b) { return a->name < b->name; });
    for (const Image* img : byName) {
        nlohmann::ordered_json r = {img->x, img->y, img->w, img->h};
        if (img->hasBorder)
            for (float b : img->border) r.push_back(b);
        sprites[img->name] = r;
    }
    j["sprites"] = sprites;
    std::ofstream(out + ".json") << j.dump(1) << "\n";
    return 0;
}
