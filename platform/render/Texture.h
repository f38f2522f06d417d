// RGBA images in memory (loaded with stb_image or made by code), drawn by meshes and sprites.
#pragma once

#include "platform/Math.h"
#include "platform/Resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Rows are stored bottom row first (texture coordinate v = 0 is the bottom of the image).
class Texture : public Asset {
public:
    Texture() = default;
    Texture(int w, int h, Color fill = Color(1, 1, 1, 1));

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    /// width × height × 4 bytes, RGBA, bottom row first.
    const std::vector<uint8_t>& pixels() const { return mPixels; }
    void SetPixels(int w, int h, std::vector<uint8_t> rgba);
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    /// Smooth (true) or blocky sampling.
    bool smooth = true;
    uint64_t version() const { return mVersion; }
    /// Marks a texel that is opaque white, so plain-colour quads can be drawn with this texture
    /// (and batched with its sprites or glyphs). Texture coordinates of the texel's centre.
    void SetWhiteTexel(Vector2 uv) {
        mWhiteUv = uv;
        mHasWhite = true;
    }
    bool hasWhiteTexel() const { return mHasWhite; }
    Vector2 whiteTexel() const { return mWhiteUv; }
    /// Marks the pixels changed after writing them in place (through mutablePixels).
    void Touch() { ++mVersion; }
    std::vector<uint8_t>& mutablePixels() { return mPixels; }

    /// An image file by resource path ("Textures/ground" finds ground.png or .jpg under the resource
    /// folders), or by a file path; nullptr with an error line when it is absent or not an image.
    static std::shared_ptr<Texture> LoadAsset(const std::string& path);
    /// Reads an image file; nullptr when it cannot be read.
    static std::shared_ptr<Texture> FromFile(const std::string& file);
    /// One white pixel, the stand-in for "no texture".
    static std::shared_ptr<Texture> White();

    /// Renderer back end: its copy of the pixels, released with the texture.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;

private:
    int mWidth = 0, mHeight = 0;
    std::vector<uint8_t> mPixels;
    uint64_t mVersion = 1;
    Vector2 mWhiteUv{0, 0};
    bool mHasWhite = false;
};

}  // namespace engine
