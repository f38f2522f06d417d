// The shared glyph atlas: every label's glyphs, of every font, size and outline, packed in a few
// textures, so all the labels of a canvas draw together (and with plain rectangles, via its white texel).
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

/// One glyph in the atlas. Offsets are pixels from the pen position on the line's top edge
/// (x to the right, y downwards); `advance` moves the pen.
struct Glyph {
    int page = 0;
    Vector4 uv{0, 0, 0, 0};  // u0, v0 (bottom left) to u1, v1 (top right)
    float x = 0, y = 0, width = 0, height = 0;
    float advance = 0;
};

/// Line metrics of a face, pixels.
struct FaceMetrics {
    float ascent = 0, descent = 0, lineSkip = 0, height = 0;
};

/// Fonts are found by file name without extension: content/Resources/Fonts first, then the
/// system's DejaVu and Quicksand folders; an unknown name falls back to DejaVuSans. Glyphs a font
/// lacks come from DejaVuSans. Pages are 1024 × 1024; when four are full the atlas starts over
/// (generation() moves on and labels lay themselves out again).
class GlyphAtlas {
public:
    static GlyphAtlas& Shared();

    /// A face id for a font file, a pixel size and boldness (a "-Bold" file when there is one);
    /// -1 when no font can be opened (logged once).
    int Face(const std::string& fontName, int px, bool bold);
    FaceMetrics Metrics(int face) const;
    /// Kerning between two code points, pixels.
    float Kerning(int face, uint32_t left, uint32_t right) const;
    /// The glyph of a code point drawn with an outline of `outlinePx` pixels (0: the plain glyph),
    /// rasterised and packed on first use; nullptr when it cannot be made.
    const Glyph* Get(int face, uint32_t codepoint, int outlinePx);

    /// True when the face's own font has the code point (false: it comes from the fallback).
    bool Provides(int face, uint32_t codepoint) const;
    /// The font a label whose letters its own font lacks is drawn in as a whole (one look for a word):
    /// DejaVuSans, or DejaVuSans-Bold for a bold face.
    static std::string FallbackFont(const std::string& fontName, bool bold);

    /// Advance of a code point without rasterising it (measuring), pixels.
    float Advance(int face, uint32_t codepoint) const;

    /// The texture of a page; page 0 exists once a glyph was made.
    const std::shared_ptr<Texture>& page(int index) const;
    int pageCount() const { return static_cast<int>(mPages.size()); }
    int glyphCount() const { return static_cast<int>(mGlyphCount); }
    /// Moves on whenever the atlas is cleared; cached layouts of an older generation are stale.
    uint64_t generation() const { return mGeneration; }
    /// Forgets every glyph (tests; the atlas does it itself when it is full).
    void Clear();

    struct Impl;
    ~GlyphAtlas();

private:
    GlyphAtlas();
    bool Place(int w, int h, int& page, int& x, int& y);
    void NewPage();

    std::unique_ptr<Impl> mImpl;
    std::vector<std::shared_ptr<Texture>> mPages;
    int mShelfX = 0, mShelfY = 0, mShelfH = 0;
    size_t mGlyphCount = 0;
    uint64_t mGeneration = 1;
};

/// Decodes one UTF-8 code point at s[i], moving i past it; bad bytes give U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace engine
