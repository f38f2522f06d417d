// Sprites (named rectangles of a texture) and sprite atlases loaded by resource path.
#pragma once

#include "platform/Math.h"
#include "platform/Resources.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    /// Pixel rectangle in the texture: x, y from the image's top left, width, height.
    Vector4 pixelRect{0, 0, 0, 0};
    /// Texture coordinates (u0, v0) bottom left to (u1, v1) top right.
    Vector4 uv{0, 0, 1, 1};
    /// Nine-slice border in pixels: left, bottom, right, top. Sliced images keep these edges unstretched.
    Vector4 border{0, 0, 0, 0};
    /// Pixels per canvas unit: art drawn at twice the size has 2 (native size and borders halve).
    float pixelsPerUnit = 1.0f;
    /// Size in pixels.
    Vector2 size() const { return {pixelRect.z, pixelRect.w}; }
    /// Size in canvas units (pixels over pixelsPerUnit).
    Vector2 unitSize() const { return size() / pixelsPerUnit; }
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    /// A sprite covering a whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> tex, std::string name = {});
};

/// An atlas file: content/Resources/<path>.json (or the same under the generated resources) with
///   {"image": "ArmyIconAtlas.png", "sprites": {"head_knight": [x, y, w, h], ...}}
/// The image path is relative to the JSON file; rectangles are pixels from the image's top left.
/// A sprite may add its nine-slice border: [x, y, w, h, left, bottom, right, top]. Optional keys:
/// "pixelsPerUnit" (default 1) and "white": [x, y], an opaque white pixel that lets plain-colour
/// quads batch with the atlas's sprites.
class SpriteAtlas : public Asset {
public:
    /// nullptr when the file or its image is missing or damaged, which fails the run with one line
    /// (a path that failed is not tried again, see Resources::Load).
    static std::shared_ptr<SpriteAtlas> LoadAsset(const std::string& path);
    /// In the window: starts decoding the atlas's image ahead of its load (see Texture::Prefetch).
    static void Prefetch(const std::string& path);
    /// An atlas from an atlas file's JSON (`file` is its path; the image is found beside it through
    /// `loadImage`); nullptr when it is malformed or the image cannot be had, with the reason in `why`
    /// (or an error line without it). A sprite that is malformed is left out with an error line.
    static std::shared_ptr<SpriteAtlas> FromJson(const nlohmann::json& j, const std::string& file,
                                                 const std::function<std::shared_ptr<Texture>(const std::string&)>& loadImage,
                                                 std::string* why = nullptr);

    /// The sprite of that name, or nullptr.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    int spriteCount() const { return static_cast<int>(mSprites.size()); }
    std::vector<std::string> spriteNames() const;
    const std::shared_ptr<Texture>& texture() const { return mTexture; }

    /// Builds an atlas from a texture and rectangles (code and tests).
    static std::shared_ptr<SpriteAtlas> FromRects(std::shared_ptr<Texture> tex, const std::map<std::string, Vector4>& rects);
    /// Sets a sprite's nine-slice border (pixels: left, bottom, right, top); false when absent.
    bool SetBorder(const std::string& name, Vector4 border);

private:
    std::shared_ptr<Texture> mTexture;
    std::map<std::string, std::shared_ptr<Sprite>> mSprites;
};

/// A sprite by reference text: "AtlasPath:spriteName" from an atlas, or "Textures/x" for a whole
/// image. nullptr (logged) when it does not resolve.
std::shared_ptr<Sprite> LoadSprite(const std::string& reference);

}  // namespace engine
