// libFuzzer target: bytes as an image file (PNG or JPEG through stb_image) and, when the input holds a
// NUL byte, the text before it as the atlas file that cuts that image. A decoded image is never larger
// than the game's limit, and every sprite an atlas keeps lies inside its image.
#include "platform/BoundedJson.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    const std::uint8_t* nul = std::find(data, data + size, std::uint8_t{0});
    const bool withAtlas = nul != data + size;
    const std::span<const std::uint8_t> image = withAtlas ? std::span(nul + 1, data + size) : std::span(data, size);
    std::string why;
    const auto tex = engine::Texture::FromBytes(image, &why);
    if (tex) {
        if (tex->width() <= 0 || tex->height() <= 0 || static_cast<long long>(tex->width()) * tex->height() > engine::Texture::kMaxPixels)
            __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    if (!withAtlas) return 0;
    const auto j = engine::BoundedJson::ParseText(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data)));
    if (!j) return 0;
    why.clear();
    const auto atlas = engine::SpriteAtlas::FromJson(*j, "Atlas/fuzz.json", [&](const std::string&) { return tex; }, &why);
    if (!atlas) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& name : atlas->spriteNames()) {
        const auto s = atlas->GetSprite(name);
        if (!s || s->pixelRect.x < 0 || s->pixelRect.y < 0 || s->pixelRect.x + s->pixelRect.z > static_cast<float>(tex->width()) ||
            s->pixelRect.y + s->pixelRect.w > static_cast<float>(tex->height()))
            __builtin_trap();
    }
    return 0;
}
