/*
 * Draws a moving light over an image through a material of its own. Awake loads what the layout
 * names and UpdateParam fills the private copy and hands it to the graphic; after that Update only
 * follows the player's effects setting.
 */
#include "menus/ImageFlashEffect.h"

#include "data/SaveManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>

void ImageFlashEffect::Awake() {
    // A material already set from code wins over the path in the layout.
    if (!Material && !mMaterialPath.empty()) Material = engine::Resources::Load<engine::Material>(mMaterialPath);
    if (!OverrideTexture && !mOverridePath.empty()) OverrideTexture = engine::Resources::Load<engine::Texture>(mOverridePath);
    UpdateParam();
}

float ImageFlashEffect::EffectsStrength() {
    // The player's effects setting: off, low (a faint light) or full.
    static constexpr float kStrength[] = {0.0f, 0.35f, 1.0f};
    return kStrength[std::clamp(SaveManager::Instance().globalConfig.effects, 0, 2)];
}

void ImageFlashEffect::Update() {
    // A change of the setting shows at once.
    if (mDynaMaterial && EffectsStrength() != mStrength) {
        // Only the power depends on the setting, so nothing else is sent again: Power 2 at low
        // effects gives 2 * 0.35 = 0.7.
        mStrength = EffectsStrength();
        mDynaMaterial->SetFloat("_LightPower", Power * mStrength);
    }
}

void ImageFlashEffect::UpdateParam() {
    if (!Material) {
        engine::Log::Warning("Metarial is miss");
        return;
    }
    engine::Graphic* g = mGraphic.Get();
    if (!g) {
        g = GetComponent<engine::Graphic>();
        mGraphic = g;
    }
    auto* image = dynamic_cast<engine::Image*>(g);
    auto* raw = dynamic_cast<engine::RawImage*>(g);
    if (!image && !raw) {
        engine::Log::Error("FlashEffec need component type of Image、RawImage");
        return;
    }
    // Copied once and reused by later calls. Writing to the shared Material instead would change
    // the light of every image using it.
    if (!mDynaMaterial) {
        mDynaMaterial = std::make_shared<engine::Material>(*Material);
        mDynaMaterial->name = Material->name + "(Copy)";
    }
    engine::Material& m = *mDynaMaterial;
    // Drops the texture that came with the copy, so an image without a sprite does not show a
    // foreign one.
    m.mainTexture.reset();
    if (OverrideTexture) {
        m.mainTexture = OverrideTexture;
        if (image) image->setSprite(std::shared_ptr<engine::Sprite>());
        if (raw) raw->texture.reset();
    } else if (image) {
        if (auto s = image->sprite()) m.mainTexture = s->texture;
    } else {
        m.mainTexture = raw->currentTexture();
    }
    // A sweep has to end before the next begins: Duration 4 with Interval 3 makes Interval 4.5.
    // Equal values pass.
    if (Duration > Interval) {
        engine::Log::Warning("ImageFlashEffect.UpdateParam:Duration need less Interval");
        Interval = Duration + 0.5f;
    }
    m.SetColor("_LightColor", Color);
    mStrength = EffectsStrength();
    m.SetFloat("_LightPower", Power * mStrength);
    m.SetFloat("_LightScale", Scale);
    m.SetFloat("_LightAngle", Angle);
    m.SetFloat("_LightDuration", Duration);
    m.SetFloat("_LightInterval", Interval);
    m.SetFloat("_LightOffSetX", OffSet);
    g->material = mDynaMaterial;
}
