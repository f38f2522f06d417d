// Materials: a shading model, a colour, an optional texture and named parameters.
#pragma once

#include "platform/Math.h"
#include "platform/Resources.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture;

enum class ShaderKind {
    Lit,          ///< directional light plus ambient; vertex colour × colour × texture
    Unlit,        ///< vertex colour × colour × texture, no light (health bars, effects)
    UiDefault,    ///< interface images and texts
    UiGrey,       ///< interface images shown in grey (locked cards)
    UiFlash,      ///< interface images with a band of light sweeping across them (see below)
};

/// The light sweep of UiFlash materials: a band of "_LightColor" × "_LightPower" added where the
/// image is opaque, leaning at "_LightAngle" degrees from the horizontal (90 upright), as wide as
/// "_LightScale" × 0.15 of the image's shorter side. It crosses the image from left to right in
/// "_LightDuration" seconds, once every "_LightInterval" seconds of real time, shifted right by
/// "_LightOffSetX" image widths. The backend draws with these numbers; FlashBandAt gives the
/// same band for a point, so code and tests can tell where the light is.
struct FlashBand {
    float scale = 1, angle = 45, duration = 1, interval = 3, offsetX = 0;
    /// Strength 0..1 of the band at `p` (pixels from the image's bottom-left corner) in an image of
    /// `size` pixels, `time` seconds into the clock.
    float At(Vector2 p, Vector2 size, float time) const;
};

class Material : public Asset {
public:
    Material() = default;
    explicit Material(ShaderKind k) : shader(k) {}

    std::string name = "Default";
    ShaderKind shader = ShaderKind::Lit;
    /// Multiplies vertex colours and the texture.
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;
    /// Drawn after the opaque objects, back to front, blended; also when the colour's alpha is below 1.
    bool transparent = false;
    /// Both faces drawn (code-built meshes whose winding may face either way).
    bool doubleSided = false;

    /// Named float parameter ("_R", "_Center"); GetFloat gives 0 for an unset name.
    void SetFloat(const std::string& key, float v) { mFloats[key] = v; }
    float GetFloat(const std::string& key) const {
        auto it = mFloats.find(key);
        return it == mFloats.end() ? 0.0f : it->second;
    }
    bool HasProperty(const std::string& key) const { return mFloats.count(key) != 0 || mColors.count(key) != 0; }
    /// Named colour parameter; "_Color" is the main colour.
    void SetColor(const std::string& key, Color c) {
        if (key == "_Color") color = c;
        else mColors[key] = c;
    }
    Color GetColor(const std::string& key) const {
        if (key == "_Color") return color;
        auto it = mColors.find(key);
        return it == mColors.end() ? Color(0, 0, 0, 0) : it->second;
    }
    const std::map<std::string, float>& floats() const { return mFloats; }
    /// The sweep read from a UiFlash material's parameters.
    FlashBand flashBand() const;

    bool IsTransparent() const { return transparent || color.a < 0.999f; }

    /// A material file by resource path: content/Resources/<path>.json with
    /// {"shader": "lit" | "unlit" | "ui" | "uiGrey" | "uiFlash", "color": "RRGGBB[AA]", "texture": "<resource path>",
    ///  "transparent": bool, "doubleSided": bool, "floats": {"_R": 1.0}}. nullptr with an error line
    /// when absent or damaged.
    static std::shared_ptr<Material> LoadAsset(const std::string& path);
    /// A material from a material file's JSON object (`path` names it); nullptr when it is no object.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, const std::string& path);
    /// Shared defaults: the lit white material of primitives, the interface material, the grey one.
    static std::shared_ptr<Material> DefaultLit();
    static std::shared_ptr<Material> DefaultUi();
    static std::shared_ptr<Material> Grey();

private:
    std::map<std::string, float> mFloats;
    std::map<std::string, Color> mColors;
};

/// "RRGGBB" or "RRGGBBAA" (an optional leading '#'); false when the text is not such a colour.
bool ParseHexColor(const std::string& text, Color& out);

}  // namespace engine
