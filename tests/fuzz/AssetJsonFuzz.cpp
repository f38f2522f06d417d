// libFuzzer target: text as a material, an animation clip library, a panel clip library, an animator
// controller and a sprite atlas file (the same document through each reader; the atlas cuts a fixed
// 64 x 64 image).
#include "platform/BoundedJson.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PanelClip.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    const std::string text = fmfuzz::Text(data, size);
    std::string error;
    (void)engine::AnimationClipLibrary::Parse(text, error);
    (void)engine::PanelClipLibrary::Parse(text, error);
    const auto j = engine::BoundedJson::ParseText(text);
    if (!j) return 0;
    (void)engine::Material::FromJson(*j, "Materials/Fuzz");
    error.clear();
    (void)engine::AnimatorController::FromJson(*j, error);
    static const auto image = std::make_shared<engine::Texture>(64, 64);
    if (auto atlas = engine::SpriteAtlas::FromJson(*j, "Atlas/fuzz.json", [](const std::string&) { return image; })) {
        for (const auto& name : atlas->spriteNames()) {
            const auto s = atlas->GetSprite(name);
            if (!s || s->pixelRect.x < 0 || s->pixelRect.x + s->pixelRect.z > 64.0f) __builtin_trap();
        }
    }
    return 0;
}
