// Atlas files: a JSON list of named rectangles plus the image they cut.
#include "platform/ui/SpriteAtlas.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/render/Texture.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> tex, std::string name) {
    if (!tex) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->pixelRect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->uv = {0, 0, 1, 1};
    s->texture = std::move(tex);
    return s;
}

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
        Log::Error("sprite atlas not found: {}", path);
        return nullptr;
    }
    auto text = Resources::LoadText(path);
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object() || !j.contains("image") || !j["image"].is_string() || !j.contains("sprites") || !j["sprites"].is_object()) {
        Log::Error("sprite atlas {}: expected {{\"image\": ..., \"sprites\": {{...}}}}", *file);
        return nullptr;
    }
    const std::string image = (std::filesystem::path(*file).parent_path() / j["image"].get<std::string>()).string();
    auto tex = Texture::FromFile(image);
    if (!tex) {
        Log::Error("sprite atlas {}: cannot read image {}", *file, image);
        return nullptr;
    }
    std::map<std::string, Vector4> rects;
    for (auto& [name, r] : j["sprites"].items()) {
        if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() || !r[3].is_number()) {
            Log::Error("sprite atlas {}: sprite {} needs [x, y, w, h]", *file, name);
            continue;
        }
        Vector4 v(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
        if (v.x < 0 || v.y < 0 || v.z <= 0 || v.w <= 0 || v.x + v.z > static_cast<float>(tex->width()) || v.y + v.w > static_cast<float>(tex->height())) {
            Log::Error("sprite atlas {}: sprite {} lies outside the {} x {} image", *file, name, tex->width(), tex->height());
            continue;
        }
        rects[name] = v;
    }
    return FromRects(tex, rects);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = mSprites.find(name);
    return it == mSprites.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::spriteNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : mSprites) out.push_back(n);
    return out;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& reference) {
    const auto colon = reference.find(':');
    if (colon != std::string::npos) {
        auto atlas = Resources::Load<SpriteAtlas>(reference.substr(0, colon));
        if (!atlas) return nullptr;
        auto s = atlas->GetSprite(reference.substr(colon + 1));
        if (!s) Log::Error("sprite {} not in atlas {}", reference.substr(colon + 1), reference.substr(0, colon));
        return s;
    }
    auto tex = Resources::Load<Texture>(reference);
    return tex ? Sprite::FromTexture(tex, reference) : nullptr;
}

}  // namespace engine
