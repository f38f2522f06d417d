// Material files and the shared default materials.
#include "platform/BoundedJson.h"
#include "platform/render/Material.h"

#include "platform/Log.h"
#include "platform/render/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Turns a JSON material description into a Material, computes the strength of a moving light band
// at a point, and hands out three shared materials. LoadAsset fetches and parses the text, then
// passes the object to FromJson, which uses ParseHexColor for its colours. Float parameters stored
// there are later gathered by flashBand into a FlashBand, whose At works from those numbers, a
// point, an image size and a time alone. ParseHexColor writes its result only on success, so a
// rejected colour leaves the caller's value as it was.
bool ParseHexColor(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Starting at 1 makes a six-digit colour opaque, since the loop then never reaches the fourth
    // channel.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = s[i * 2 + k];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return false;
            // Two hex digits make one byte: "8F" gives 8 * 16 + 15 = 143, stored as about 0.561.
            v = v * 16 + d;
        }
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& path) {
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("material not found: {}", path);
        return nullptr;
    }
    const auto j = BoundedJson::ParseText(*text);
    if (!j || !j->is_object()) {
        Log::Error("material {}: not a JSON object", path);
        return nullptr;
    }
    return FromJson(*j, path);
}

// Only a non-object yields nullptr. A field that is absent or unusable keeps the Material default,
// so one bad entry doesn't lose the rest.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) return nullptr;
    auto m = std::make_shared<Material>();
    const auto slash = path.find_last_of('/');
    m->name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto it = j.find("shader"); it != j.end() && it->is_string()) {
        const std::string s = it->get<std::string>();
        if (s == "lit") m->shader = ShaderKind::Lit;
        else if (s == "unlit") m->shader = ShaderKind::Unlit;
        else if (s == "ui") m->shader = ShaderKind::UiDefault;
        else if (s == "uiGrey") m->shader = ShaderKind::UiGrey;
        else if (s == "uiFlash") m->shader = ShaderKind::UiFlash;
        else Log::Error("material {}: unknown shader \"{}\"", path, s);
    }
    if (auto it = j.find("color"); it != j.end()) {
        if (!it->is_string() || !ParseHexColor(it->get<std::string>(), m->color)) Log::Error("material {}: bad color", path);
    }
    if (auto it = j.find("texture"); it != j.end() && it->is_string()) {
        m->mainTexture = Resources::Load<Texture>(it->get<std::string>());
    }
    if (auto it = j.find("transparent"); it != j.end() && it->is_boolean()) m->transparent = it->get<bool>();
    if (auto it = j.find("doubleSided"); it != j.end() && it->is_boolean()) m->doubleSided = it->get<bool>();
    if (auto it = j.find("floats"); it != j.end() && it->is_object()) {
        for (auto& [k, v] : it->items()) {
            if (v.is_number()) m->SetFloat(k, v.get<float>());
            else Log::Error("material {}: float {} is not a number", path, k);
        }
    }
    // Read after "color", so a valid "_Color" entry here replaces the main colour through
    // SetColor.
    if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
        for (auto& [k, v] : it->items()) {
            Color c;
            if (v.is_string() && ParseHexColor(v.get<std::string>(), c)) m->SetColor(k, c);
            else Log::Error("material {}: colour {} is not RRGGBB[AA]", path, k);
        }
    }
    return m;
}

// Looks keys up directly because GetFloat gives 0 for an unset name, which would wipe out
// FlashBand's defaults; a zero duration, for one, switches the band off.
FlashBand Material::flashBand() const {
    FlashBand b;
    auto get = [&](const char* key, float& out) {
        if (auto it = mFloats.find(key); it != mFloats.end()) out = it->second;
    };
    get("_LightScale", b.scale);
    get("_LightAngle", b.angle);
    get("_LightDuration", b.duration);
    get("_LightInterval", b.interval);
    get("_LightOffSetX", b.offsetX);
    return b;
}

// The shader in GlBackend.cpp computes exactly this, per pixel.
float FlashBand::At(Vector2 p, Vector2 size, float time) const {
    if (duration <= 0 || size.x <= 0 || size.y <= 0) return 0;
    // The period is never shorter than one sweep. With duration 1 and interval 3, time 6.25 gives
    // phase 0.25, while 7.25 gives 1.25 and no light.
    const float period = std::max(interval, duration);
    const float phase = std::fmod(std::max(time, 0.0f), period);
    if (phase >= duration) return 0;
    // The clamp keeps the sine well above zero for the divisions below.
    const float rad = std::clamp(angle, 1.0f, 179.0f) * 0.0174532925f;
    const float cot = std::cos(rad) / std::sin(rad);
    // Dividing by the sine turns the band's thickness into a horizontal length: for a 200 x 100
    // image at scale 1, 7.5 when upright and about 10.6 at 45 degrees.
    const float halfWidth = std::max(scale, 0.0f) * 0.075f * std::min(size.x, size.y) / std::sin(rad);  // along x
    // s: where the band's line through p meets the bottom edge; the band's centre runs from
    // before the first corner to past the last one.
    const float s = p.x - p.y * cot;
    // Both signs of cot are covered, as a lean past 90 degrees makes it negative. For 200 x 100 at
    // 45 degrees the corners span -100 to 200, widened to about -110.6 and 210.6, so with no
    // offset the band starts and ends outside the image.
    const float sMin = std::min(0.0f, -size.y * cot) - halfWidth, sMax = std::max(size.x, size.x - size.y * cot) + halfWidth;
    const float centre = sMin + (sMax - sMin) * (phase / duration) + offsetX * size.x;
    // The floor avoids dividing by zero when scale is 0 or negative.
    const float d = std::abs(s - centre) / std::max(halfWidth, 1e-4f);
    if (d >= 1) return 0;
    const float k = 1 - d;
    // Smooth falloff from 1 at the centre to 0 at the edge; k = 0.25 gives about 0.156.
    return k * k * (3 - 2 * k);
}

// Built on the first call, then the same object is returned each time, so a change made through
// one pointer shows for every holder.
std::shared_ptr<Material> Material::DefaultLit() {
    static auto m = [] {
        auto p = std::make_shared<Material>(ShaderKind::Lit);
        p->name = "Default";
        return p;
    }();
    return m;
}

std::shared_ptr<Material> Material::DefaultUi() {
    static auto m = [] {
        auto p = std::make_shared<Material>(ShaderKind::UiDefault);
        p->name = "Default UI Material";
        return p;
    }();
    return m;
}

std::shared_ptr<Material> Material::Grey() {
    static auto m = [] {
        auto p = std::make_shared<Material>(ShaderKind::UiGrey);
        p->name = "Grey";
        return p;
    }();
    return m;
}

}  // namespace engine
