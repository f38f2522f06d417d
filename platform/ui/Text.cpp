// Label rasterisation with SDL_ttf: white glyph masks tinted when drawn, so colour changes are free.
#include "platform/ui/Text.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawList.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace engine {

namespace {

const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

std::string FontFile(const std::string& name) {
    if (auto f = Paths::FindResource("Fonts/" + name, {".ttf"})) return *f;
    const std::string sys = kSystemFontDir + name + ".ttf";
    if (std::filesystem::exists(sys)) return sys;
    return std::string(kSystemFontDir) + "DejaVuSans.ttf";
}

TTF_Font* GetFont(const std::string& name, int px) {
    // Fonts stay open for the whole process (never destroyed at exit, after SDL_ttf may be gone).
    static auto& cache = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    static bool failed = false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!failed) Log::Error("text: cannot start SDL_ttf: {}", TTF_GetError());
        failed = true;
        return nullptr;
    }
    auto& slot = cache[{name, px}];
    if (!slot) {
        const std::string file = FontFile(name);
        slot = TTF_OpenFont(file.c_str(), px);
        if (!slot) Log::Error("text: cannot open font {}: {}", file, TTF_GetError());
    }
    return slot;
}

// Copies an SDL surface's alpha into a white texture, bottom row first.
std::shared_ptr<Texture> ToTexture(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return nullptr;
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        uint8_t* dst = px.data() + static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->w) * 4;
        for (int x = 0; x < rgba->w; ++x) {
            dst[x * 4 + 0] = 255;
            dst[x * 4 + 1] = 255;
            dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x * 4 + 3];
        }
    }
    SDL_UnlockSurface(rgba);
    auto t = std::make_shared<Texture>();
    t->SetPixels(rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return t;
}

int WrapAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_LEFT;
    }
}

std::shared_ptr<Texture> Rasterise(TTF_Font* f, const std::string& text, int wrapPx, TextAnchor align, int outlinePx) {
    TTF_SetFontOutline(f, outlinePx);
    TTF_SetFontWrappedAlign(f, WrapAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(wrapPx, 0)));
    TTF_SetFontOutline(f, 0);
    if (!s) return nullptr;
    auto t = ToTexture(s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

struct Text::Rendered {
    std::string text, font;
    int px = 0, wrapPx = 0, outlinePx = 0;
    TextAnchor align = TextAnchor::UpperLeft;
    FontStyle style = FontStyle::Normal;
    float scale = 1;
    std::shared_ptr<Texture> fill, outline;
};

Vector2 Text::preferredSize() const {
    TTF_Font* f = GetFont(font, std::max(fontSize, 1));
    if (!f || text.empty()) return {0, 0};
    TTF_SetFontStyle(f, fontStyle == FontStyle::Bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    int w = 0, lines = 0, maxW = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (TTF_SizeUTF8(f, line.c_str(), &w, nullptr) == 0) maxW = std::max(maxW, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {static_cast<float>(maxW), static_cast<float>(TTF_FontLineSkip(f) * lines)};
}

void Text::Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) {
    if (text.empty() || fontSize <= 0) return;
    // Pixels per canvas unit along the element's X axis: the canvas scale and any scaling above.
    const float scale = std::max(glm::length(Vector3(toScreen[0])), 1e-3f);
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    const auto* outline = GetComponent<Outline>();
    const int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(std::max(std::fabs(outline->effectDistance.x), std::fabs(outline->effectDistance.y)) * scale))) : 0;
    const int wrapPx = wrap ? std::max(1, static_cast<int>(std::floor(rect.width * scale))) : 0;
    if (!mRendered || mRendered->text != text || mRendered->font != font || mRendered->px != px || mRendered->wrapPx != wrapPx ||
        mRendered->outlinePx != outlinePx || mRendered->align != alignment || mRendered->style != fontStyle) {
        TTF_Font* f = GetFont(font, px);
        if (!f) return;
        TTF_SetFontStyle(f, fontStyle == FontStyle::Bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        auto r = std::make_shared<Rendered>();
        r->text = text;
        r->font = font;
        r->px = px;
        r->wrapPx = wrapPx;
        r->outlinePx = outlinePx;
        r->align = alignment;
        r->style = fontStyle;
        r->scale = scale;
        r->fill = Rasterise(f, text, wrapPx, alignment, 0);
        if (outlinePx > 0) r->outline = Rasterise(f, text, wrapPx, alignment, outlinePx);
        mRendered = std::move(r);
    }
    if (!mRendered->fill) return;
    // The block of text placed in the rectangle by the alignment, in canvas units.
    const float w = static_cast<float>(mRendered->fill->width()) / scale, h = static_cast<float>(mRendered->fill->height()) / scale;
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = rect.xMin();
    if (col == 1) x = rect.center().x - w * 0.5f;
    else if (col == 2) x = rect.xMax() - w;
    float y = rect.yMax() - h;
    if (row == 1) y = rect.center().y - h * 0.5f;
    else if (row == 2) y = rect.yMin();
    // Whole pixels keep the glyphs crisp.
    const Vector2 origin = Vector2(toScreen * Vector4(x, y, 0, 1));
    const Vector2 snapped(std::round(origin.x), std::round(origin.y));
    const Matrix4 m = glm::translate(Matrix4(1), Vector3(snapped - origin, 0)) * toScreen;
    auto quad = [&](const std::shared_ptr<Texture>& tex, float qx, float qy, float qw, float qh, Color c) {
        Vector2 corners[4];
        const Vector2 local[4] = {{qx, qy}, {qx, qy + qh}, {qx + qw, qy + qh}, {qx + qw, qy}};
        for (int i = 0; i < 4; ++i) corners[i] = Vector2(m * Vector4(local[i], 0, 1));
        out.AddQuad(corners, {0, 0, 1, 1}, c, tex, false);
    };
    if (outline && mRendered->outline) {
        const float o = static_cast<float>(outlinePx) / scale;
        const float ow = static_cast<float>(mRendered->outline->width()) / scale, oh = static_cast<float>(mRendered->outline->height()) / scale;
        Color oc = outline->effectColor;
        oc.a *= alpha * stateTint.a;
        quad(mRendered->outline, x - o, y + h - oh + o, ow, oh, oc);
    }
    quad(mRendered->fill, x, y, w, h, DrawColor(alpha));
}

}  // namespace engine
