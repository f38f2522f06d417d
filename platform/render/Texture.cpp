// Image loading through stb_image.
#include "platform/render/Texture.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {

namespace {
// Fills, edits and loads RGBA images held as four bytes per pixel. Whole images go in through
// SetPixels, which the colour constructor and FromFile both use, and single pixels through
// SetPixel; both raise mVersion, so a holder of a copy can tell that its copy is stale. LoadAsset
// turns a resource path into a file name and leaves the decoding to FromFile.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int w, int h, Color fill) {
    std::vector<uint8_t> px(static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = ToByte(fill.r);
        px[i + 1] = ToByte(fill.g);
        px[i + 2] = ToByte(fill.b);
        px[i + 3] = ToByte(fill.a);
    }
    SetPixels(std::max(w, 1), std::max(h, 1), std::move(px));
}

// The resize makes the buffer match w × h × 4 whatever was passed: a short one is padded with zero
// bytes (transparent black), a long one is cut.
void Texture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    mWidth = w;
    mHeight = h;
    mPixels = std::move(rgba);
    mPixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    ++mVersion;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    uint8_t* p = &mPixels[(static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++mVersion;
}

// Outside the image the result is transparent black. Values come back in steps of 1/255: 0.5 is
// stored as 128 and read as about 0.502.
Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return {0, 0, 0, 0};
    const uint8_t* p = &mPixels[(static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& file) {
    int w = 0, h = 0, n = 0;
    // stb_image gives the top row first by default; the flip yields the bottom-first rows this
    // class keeps.
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) return nullptr;
    auto t = std::make_shared<Texture>();
    t->SetPixels(w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& path) {
    std::optional<std::string> file;
    // Only an absolute path to an existing file skips the resource search.
    if (std::filesystem::path(path).is_absolute() && std::filesystem::is_regular_file(path)) file = path;
    else file = Paths::FindResource(path, {"", ".png", ".jpg"});
    if (!file) {
        Log::Error("texture not found: {}", path);
        return nullptr;
    }
    auto t = FromFile(*file);
    if (!t) Log::Error("texture {} is not a readable image: {}", *file, stbi_failure_reason());
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, Color(1, 1, 1, 1));
    return white;
}

}  // namespace engine
