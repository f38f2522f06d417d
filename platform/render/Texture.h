// RGBA images in memory (loaded with stb_image or made by code), drawn by meshes and sprites, and
// one-byte coverage images (the glyph atlas's pages), drawn white with that byte as their alpha.
#pragma once

#include "platform/Math.h"
#include "platform/Resources.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// What a texel holds: four bytes RGBA, or one byte of coverage (white, that opaque: text's glyphs).
enum class TextureFormat { Rgba, Coverage };

/// Rows are stored bottom row first (texture coordinate v = 0 is the bottom of the image).
class Texture : public Asset {
public:
    Texture() = default;
    /// A coverage texture keeps only `fill`'s alpha.
    Texture(int w, int h, Color fill = Color(1, 1, 1, 1), TextureFormat format = TextureFormat::Rgba);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    TextureFormat format() const { return mFormat; }
    int bytesPerPixel() const { return mFormat == TextureFormat::Coverage ? 1 : 4; }
    /// width × height × bytesPerPixel() bytes (RGBA, or coverage), bottom row first.
    /// (Read headless keeps only the size: the pixels are decoded from the file here, when first asked for.)
    const std::vector<uint8_t>& pixels() const {
        EnsurePixels();
        return mPixels;
    }
    /// Replaces the image with RGBA pixels (the texture is RGBA from then on).
    void SetPixels(int w, int h, std::vector<uint8_t> rgba);
    /// On a coverage texture only the colour's alpha is kept, and GetPixel gives white at that alpha.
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
    std::vector<uint8_t>& mutablePixels() {
        EnsurePixels();
        mSourceFile.clear();  // the caller may write: the pixels are no longer only the file's
        return mPixels;
    }

    /// An image file by resource path ("Textures/ground" finds ground.png under the resource
    /// folders), or by a file path; nullptr when it is absent or not an image, which fails the run
    /// (one line; a path that failed is not tried again, see Resources::Load).
    static std::shared_ptr<Texture> LoadAsset(const std::string& path);
    /// Reads an image file (within the content size limit); nullptr with `why` set when it cannot be
    /// read or is not an image of at most kMaxPixels.
    static std::shared_ptr<Texture> FromFile(const std::string& file, std::string* why = nullptr);
    /// What the game's loads use: FromFile, except that headless, where nothing is drawn, only the
    /// header is read and checked; the pixels are decoded from the file the first time they are asked for.
    static std::shared_ptr<Texture> Read(const std::string& file, std::string* why = nullptr);
    /// In the window: starts decoding an image file on a second thread for the Read of the same file
    /// that follows, so the first frame's pictures decode while the window opens. Headless (nothing is
    /// decoded there) and in a browser page (one thread) it does nothing.
    static void Prefetch(const std::string& file);
    /// Decodes a PNG image (the game ships no other kind: stb's JPEG decoder writes past a table on a
    /// hostile file); nullptr with `why` set when it is damaged or larger than kMaxPixels.
    static std::shared_ptr<Texture> FromBytes(std::span<const uint8_t> bytes, std::string* why = nullptr);
    /// Most pixels an image file may have (4096 x 4096; each side at most kMaxSide).
    static constexpr long long kMaxPixels = 4096ll * 4096ll;
    static constexpr int kMaxSide = 16384;
    /// One white pixel, the stand-in for "no texture".
    static std::shared_ptr<Texture> White();

    /// Renderer back end: its copy of the pixels, released with the texture.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;
    /// Renderer back end, after the upload: pixels that are still exactly their image file's are let
    /// go (the GPU holds them; they are decoded from the file again if something asks). True when they were.
    bool ReleasePixelsKeptInFile() const;
    /// True while the pixels in memory are still those of the image file (not decoded yet, or let go).
    bool pixelsInFileOnly() const { return !mDeferredFile.empty(); }

private:
    int mWidth = 0, mHeight = 0;
    TextureFormat mFormat = TextureFormat::Rgba;
    mutable std::vector<uint8_t> mPixels;
    mutable std::string mDeferredFile;  // pixels not decoded yet: the image file they come from
    mutable std::string mSourceFile;    // the image file the decoded pixels are exactly, while unchanged
    void EnsurePixels() const {
        if (!mDeferredFile.empty()) DecodeDeferred();
    }
    void DecodeDeferred() const;
    /// Width and height from an image's header, refused beyond kMaxSide and kMaxPixels.
    static bool ReadHeader(std::span<const uint8_t> bytes, int& w, int& h, std::string* why);
    uint64_t mVersion = 1;
    Vector2 mWhiteUv{0, 0};
    bool mHasWhite = false;
};

}  // namespace engine
