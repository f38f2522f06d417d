// Glyph rasterisation with SDL_ttf into shelf-packed atlas pages: one byte of coverage a texel, drawn
// white with it as alpha.
#include "platform/ui/GlyphAtlas.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>

namespace engine {

namespace {
// Turns code points into cached, packed glyphs and decodes the UTF-8 text they come from. A caller
// first gets a face id from Face, then measures with Metrics, Kerning and Advance or draws with
// Get, which rasterises a glyph on first use, trims it to its visible pixels and has Place find
// room on a page. The faces, open fonts and glyph cache sit in Impl, while the pages and the shelf
// cursor sit in the atlas itself. When the last page is full, Get clears the glyphs and pages but
// keeps faces and fonts, so face ids survive and glyph pointers do not.
constexpr int kPageSize = 1024;
constexpr int kMaxPages = 4;
// Empty texels between neighbours, so sampling that blends adjacent texels at a glyph's edge does
// not pick up the next glyph.
constexpr int kPad = 1;
const char* kSystemFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/quicksand/"};
const char* kFallbackFont = "DejaVuSans";

// Looks in the game's resources first, then for a .ttf in each system folder; an empty string
// means not found.
std::string FontFile(const std::string& name) {
    if (auto f = Paths::FindResource("Fonts/" + name, {".ttf", ".otf"})) return *f;
    for (const char* dir : kSystemFontDirs) {
        const std::string sys = std::string(dir) + name + ".ttf";
        if (std::filesystem::exists(sys)) return sys;
    }
    return {};
}
}  // namespace

struct GlyphAtlas::Impl {
    struct FaceRec {
        TTF_Font* font = nullptr;
        TTF_Font* fallback = nullptr;  // DejaVuSans at the same size, for missing glyphs
        int style = TTF_STYLE_NORMAL;
    };
    // The face id is the index here. Entries are only appended, and only with an open font, so an
    // id within range has a non-null `font`.
    std::vector<FaceRec> faces;
    // Keyed by the name as requested, the clamped size and boldness; -1 records a request whose
    // font could not be opened.
    std::map<std::tuple<std::string, int, bool>, int> faceIds;
    // Faces that resolve to the same file and size share one TTF_Font, so a style or outline set
    // on it must be undone before another face uses it.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // file, px: open for the process
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<uint64_t, bool> missing;
    bool ttfFailed = false;

    TTF_Font* Open(const std::string& file, int px) {
        auto& slot = fonts[{file, px}];
        if (!slot) {
            slot = TTF_OpenFont(file.c_str(), px);
            if (!slot) Log::Error("text: cannot open font {}: {}", file, TTF_GetError());
        }
        return slot;
    }
};

GlyphAtlas::GlyphAtlas() : mImpl(std::make_unique<Impl>()) {}
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Shared() {
    // Never destroyed: fonts must not be closed after SDL_ttf went away at exit.
    static auto* atlas = new GlyphAtlas();
    return *atlas;
}

// A bold request tries the "-Bold" file first: "Quicksand" with bold looks for "Quicksand-Bold",
// then for "Quicksand" with the bold style applied by SDL_ttf. A name that already contains "Bold"
// gets no second suffix.
int GlyphAtlas::Face(const std::string& fontName, int px, bool bold) {
    px = std::clamp(px, 1, 512);
    const auto key = std::make_tuple(fontName, px, bold);
    if (auto it = mImpl->faceIds.find(key); it != mImpl->faceIds.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        // This failure is not stored in faceIds, so the next call tries to start SDL_ttf again;
        // the flag keeps the log to one line.
        if (!mImpl->ttfFailed) Log::Error("text: cannot start SDL_ttf: {}", TTF_GetError());
        mImpl->ttfFailed = true;
        return -1;
    }
    Impl::FaceRec rec;
    std::string file;
    if (bold && fontName.find("Bold") == std::string::npos) file = FontFile(fontName + "-Bold");
    const bool boldFile = !file.empty() || fontName.find("Bold") != std::string::npos;
    if (file.empty()) file = FontFile(fontName);
    if (file.empty()) {
        Log::Warning("text: font {} not found, using {}", fontName, kFallbackFont);
        file = FontFile(kFallbackFont);
    }
    rec.font = file.empty() ? nullptr : mImpl->Open(file, px);
    if (!rec.font) {
        mImpl->faceIds[key] = -1;
        return -1;
    }
    // Thickening by style is only for a regular file standing in for a bold one; a real bold file
    // would be thickened twice.
    if (bold && !boldFile) rec.style = TTF_STYLE_BOLD;
    // A bold face (asked for, or a "-Bold" file) takes the missing letters (Cyrillic in Quicksand) from
    // the bold fallback too, so a word keeps one weight.
    const std::string fallback = FontFile(bold || boldFile ? std::string(kFallbackFont) + "-Bold" : kFallbackFont);
    // No fallback is kept when it is the face's own file, as it could add no letters.
    if (!fallback.empty() && fallback != file) rec.fallback = mImpl->Open(fallback, px);
    const int id = static_cast<int>(mImpl->faces.size());
    mImpl->faces.push_back(rec);
    mImpl->faceIds[key] = id;
    return id;
}

bool GlyphAtlas::Provides(int face, uint32_t codepoint) const {
    if (face < 0 || face >= static_cast<int>(mImpl->faces.size())) return false;
    TTF_Font* f = mImpl->faces[static_cast<size_t>(face)].font;
    return f && TTF_GlyphIsProvided32(f, codepoint);
}

// Follows the same bold rule as Face does for its fallback. The result is a plain font name that
// can be passed to Face, even with bold set, since the name already contains "Bold".
std::string GlyphAtlas::FallbackFont(const std::string& fontName, bool bold) {
    return bold || fontName.find("Bold") != std::string::npos ? std::string(kFallbackFont) + "-Bold" : kFallbackFont;
}

FaceMetrics GlyphAtlas::Metrics(int face) const {
    if (face < 0 || face >= static_cast<int>(mImpl->faces.size())) return {};
    TTF_Font* f = mImpl->faces[static_cast<size_t>(face)].font;
    // SDL_ttf gives the descent as a negative number below the baseline; it is negated here to a
    // positive distance.
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)), static_cast<float>(TTF_FontLineSkip(f)),
            static_cast<float>(TTF_FontHeight(f))};
}

float GlyphAtlas::Kerning(int face, uint32_t left, uint32_t right) const {
    if (face < 0 || face >= static_cast<int>(mImpl->faces.size())) return 0;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(mImpl->faces[static_cast<size_t>(face)].font, left, right));
}

// Chooses between the font and its fallback by the same test as Get, so a letter is measured in
// the font it will be drawn in.
float GlyphAtlas::Advance(int face, uint32_t cp) const {
    if (face < 0 || face >= static_cast<int>(mImpl->faces.size())) return 0;
    const Impl::FaceRec& rec = mImpl->faces[static_cast<size_t>(face)];
    TTF_Font* f = rec.font;
    if (!TTF_GlyphIsProvided32(f, cp) && rec.fallback && TTF_GlyphIsProvided32(rec.fallback, cp)) f = rec.fallback;
    int advance = 0;
    TTF_SetFontStyle(f, rec.style);
    TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &advance);
    TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
    return static_cast<float>(advance);
}

void GlyphAtlas::NewPage() {
    auto tex = std::make_shared<Texture>(kPageSize, kPageSize, Color(1, 1, 1, 0), TextureFormat::Coverage);
    // A 2 x 2 block of opaque white at the bottom left: plain rectangles drawn with it join the batch.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color(1, 1, 1, 1));
    // This is texel coordinate (1, 1), the corner where the four white texels meet, so blended
    // sampling there still reads pure white.
    tex->SetWhiteTexel({1.0f / kPageSize, 1.0f / kPageSize});
    mPages.push_back(std::move(tex));
    mShelfX = 2 + kPad;
    mShelfY = 0;
    mShelfH = 2;
}

// Shelf packing: glyphs go left to right on a shelf as tall as its tallest glyph, with y counted
// down from the page's top. On a fresh page a 30 x 40 glyph lands at (3, 0) and moves the cursor
// to x = 34; once the row is full, the next shelf starts at y = 41 if nothing taller was placed.
// Only the last page is filled, and space left on earlier shelves is not revisited.
bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return false;
    if (mPages.empty()) NewPage();
    if (mShelfX + w + kPad > kPageSize) {
        mShelfY += mShelfH + kPad;
        mShelfX = kPad;
        mShelfH = 0;
    }
    if (mShelfY + h + kPad > kPageSize) {
        if (static_cast<int>(mPages.size()) >= kMaxPages) return false;
        NewPage();
        mShelfX = kPad;
        mShelfY = 2 + kPad;
        mShelfH = 0;
    }
    page = static_cast<int>(mPages.size()) - 1;
    x = mShelfX;
    y = mShelfY;
    mShelfX += w + kPad;
    mShelfH = std::max(mShelfH, h);
    return true;
}

// The pointer refers to an entry of the glyph map; it stays valid while more glyphs are added, but
// not past a Clear, which a later Get may run itself.
const Glyph* GlyphAtlas::Get(int face, uint32_t cp, int outlinePx) {
    if (face < 0 || face >= static_cast<int>(mImpl->faces.size())) return nullptr;
    outlinePx = std::clamp(outlinePx, 0, 64);
    // The clamp to 64 keeps the outline inside its 8 bits: face 2, outline 3 and 'A' (0x41) give
    // 0x20300000041.
    const uint64_t key = (static_cast<uint64_t>(face) << 40) | (static_cast<uint64_t>(outlinePx) << 32) | cp;
    if (auto it = mImpl->glyphs.find(key); it != mImpl->glyphs.end()) return &it->second;
    if (mImpl->missing.count(key)) return nullptr;
    const Impl::FaceRec& rec = mImpl->faces[static_cast<size_t>(face)];
    TTF_Font* f = rec.font;
    if (!TTF_GlyphIsProvided32(f, cp) && rec.fallback && TTF_GlyphIsProvided32(rec.fallback, cp)) f = rec.fallback;
    int advance = 0;
    if (TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        // Remembered so that later requests for this glyph return at once.
        mImpl->missing[key] = true;
        return nullptr;
    }
    TTF_SetFontStyle(f, rec.style);
    TTF_SetFontOutline(f, outlinePx);
    // A space has nothing to draw, so it is cached with its advance and zero size.
    SDL_Surface* s = cp == ' ' ? nullptr : TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(f, 0);
    TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
    Glyph g;
    g.advance = static_cast<float>(advance);
    // Blended glyphs come as 32-bit pixels with alpha (ARGB8888); anything else is converted first.
    SDL_Surface* rgba = s && s->format->BytesPerPixel == 4 && s->format->Amask ? s : s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    // Reached with a converted copy or a failed conversion; otherwise rgba is s itself and is
    // freed once, at the end.
    if (s && rgba != s) SDL_FreeSurface(s);
    if (rgba) {
        SDL_LockSurface(rgba);
        const Uint32 amask = rgba->format->Amask;
        const Uint8 ashift = rgba->format->Ashift;
        auto alphaAt = [&](int x, int y) {
            Uint32 px;
            std::memcpy(&px, static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch) + static_cast<size_t>(x) * 4, 4);
            return static_cast<uint8_t>((px & amask) >> ashift);
        };
        // Starts as an inverted box, so a surface without a visible pixel leaves x1 below x0 and
        // takes no room on a page.
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (alphaAt(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        int page = 0, px = 0, py = 0;
        if (x1 >= x0) {
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            // Nothing is cached when this fails, so a later Get tries the glyph again.
            if (!Place(w, h, page, px, py)) {
                SDL_UnlockSurface(rgba);
                SDL_FreeSurface(rgba);
                if (static_cast<int>(mPages.size()) >= kMaxPages) {
                    // Full: start over; labels notice the new generation and lay out again.
                    Clear();
                }
                return nullptr;
            }
            Texture& tex = *mPages[static_cast<size_t>(page)];
            auto& dst = tex.mutablePixels();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Texture rows are bottom first; the atlas is filled from its top.
                    dst[static_cast<size_t>(kPageSize - 1 - (py + y)) * kPageSize + static_cast<size_t>(px + x)] = alphaAt(x0 + x, y0 + y);
                }
            tex.Touch();
            g.page = page;
            // The outline widens the surface on its left and top, so its width is taken off to
            // stay relative to the pen: a first visible column of 2 with a 3 pixel outline gives x
            // = -1.
            g.x = static_cast<float>(x0 - outlinePx);
            g.y = static_cast<float>(y0 - outlinePx);
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
            const float inv = 1.0f / kPageSize;
            // v runs upward while py counts down from the top, hence the flip: py = 0 and h = 40
            // give v from 984/1024 to 1, matching the rows written above.
            g.uv = {static_cast<float>(px) * inv, 1.0f - static_cast<float>(py + h) * inv, static_cast<float>(px + w) * inv, 1.0f - static_cast<float>(py) * inv};
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    ++mGlyphCount;
    return &(mImpl->glyphs[key] = g);
}

// The reference points into the page list, which NewPage and Clear change; copy the shared_ptr to
// keep the texture longer.
const std::shared_ptr<Texture>& GlyphAtlas::page(int index) const {
    static const std::shared_ptr<Texture> none;
    if (index < 0 || index >= static_cast<int>(mPages.size())) return none;
    return mPages[static_cast<size_t>(index)];
}

// The shelf cursor needs no reset here, because Place finds no pages and calls NewPage, which sets
// it.
void GlyphAtlas::Clear() {
    mImpl->glyphs.clear();
    mImpl->missing.clear();
    mPages.clear();
    mGlyphCount = 0;
    ++mGeneration;
}

// Needs i within the string. The lead byte tells how many continuation bytes follow, and each adds
// six bits: C3 A9 starts with 3, becomes (3 << 6) | 0x29 = 0xE9, and moves i by 2.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte, an invalid lead byte or a sequence cut off by the end of the
    // string consumes one byte, so a loop over the text always advances.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
        ++i;
        return n == 0 ? c : 0xFFFD;
    }
    uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1Fu) : n == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded on its own
            // next: C3 41 gives U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += static_cast<size_t>(n) + 1;
    return cp;
}

}  // namespace engine
