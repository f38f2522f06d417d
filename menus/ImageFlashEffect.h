// The light sweep over an image: a band of light that crosses a button or a card now and then.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <memory>
#include <string>

namespace engine {
class Graphic;
class Material;
class Texture;
}  // namespace engine

/// Gives its image (an Image or a RawImage) a private copy of `Material`, a "uiFlash" material,
/// with the sweep's parameters: a band `Scale` wide, leaning `Angle` degrees, crossing the image in
/// `Duration` seconds every `Interval` seconds, shifted by `OffSet` image widths, of `Color` at
/// `Power` strength. With `OverrideTexture` the image shows that texture instead of its own.
/// In layouts: {"type": "ImageFlashEffect", "material": "Materials/UI/ImageFlash", "interval": 3}.
class ImageFlashEffect : public engine::Behaviour {
    ENGINE_COMPONENT(ImageFlashEffect)
public:
    std::shared_ptr<engine::Material> Material;
    std::shared_ptr<engine::Texture> OverrideTexture;
    float Scale = 1;
    float Angle = 45;
    float Duration = 1;
    float Interval = 3;
    float OffSet = 0;
    engine::Color Color{1, 1, 1, 1};
    float Power = 1;

    static void Fields(engine::FieldList<ImageFlashEffect>& f) {
        f.Add("material", &ImageFlashEffect::mMaterialPath, "resource path of the sweep's material (shader uiFlash)")
            .Add("overrideTexture", &ImageFlashEffect::mOverridePath, "resource path of an image shown instead of the image's own")
            .Add("scale", &ImageFlashEffect::Scale, "width of the band (1: 0.15 of the image's shorter side)")
            .Add("angle", &ImageFlashEffect::Angle, "lean of the band, degrees from the horizontal")
            .Add("duration", &ImageFlashEffect::Duration, "seconds the band takes to cross")
            .Add("interval", &ImageFlashEffect::Interval, "seconds from one sweep to the next")
            .Add("offset", &ImageFlashEffect::OffSet, "shift to the right, image widths")
            .Add("color", &ImageFlashEffect::Color, "colour of the light")
            .Add("power", &ImageFlashEffect::Power, "strength of the light");
    }

    /// Copies the material (once), hands it the texture and the parameters and gives it to the image.
    /// Without a material: a warning; on a text label: an error; the image is left as it was.
    void UpdateParam();
    /// How strong screen flashes are drawn: 0, 0.35 or 1 by the player's effects setting.
    static float EffectsStrength();
    /// The image's own copy of the material (nullptr before UpdateParam succeeded).
    const std::shared_ptr<engine::Material>& dynaMaterial() const { return mDynaMaterial; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::string mMaterialPath;
    std::string mOverridePath;
    std::shared_ptr<engine::Material> mDynaMaterial;
    engine::Ref<engine::Graphic> mGraphic;
    float mStrength = 1;  // the effects setting the light was last given
};
