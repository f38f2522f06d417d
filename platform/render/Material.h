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

    bool IsTransparent() const { return transparent || color.a < 0.999f; }

    /// A material file by resource path: content/Resources/<path>.json with
    /// {"shader": "lit" | "unlit" | "ui" | "uiGrey", "color": "RRGGBB[AA]", "texture": "<resource path>",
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
