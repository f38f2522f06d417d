// Label layout over the shared glyph atlas: tags, line breaking, alignment, then quads per glyph.
#include "platform/ui/Text.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Translation.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiDrawList.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <locale>

namespace engine {

namespace {

// Turns a label's string into textured quads. Refresh first brings the string up to the current
// language; Populate then parses it into characters, picks a font, breaks lines, shrinks them to
// the box if asked, and keeps the result in mLayout. That cache is rebuilt only when one of its
// compared inputs or the glyph atlas's generation differs. Its quads are in pixels and are
// converted to canvas units at each draw, so moving or tinting a label needs no new layout.
// preferredSize does the same parsing and breaking without wrapping or the cache.
struct Char {
    uint32_t cp;
    int colour;  // index into the span colours, -1: the label's colour
    bool bold;
};

bool ParseHex(const std::string& h, Color& out) {
    // The digits are checked first because stoi throws on text it cannot read. "ff8000" gives red
    // 1, green about 0.5, blue 0 and alpha 1.
    if ((h.size() != 6 && h.size() != 8) || !std::all_of(h.begin(), h.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) return false;
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(h.substr(i, 2), nullptr, 16)) / 255.0f; };
    out = Color(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f);
    return true;
}

// Splits the text into code points with their span colour and boldness.
void Parse(const std::string& s, bool rich, bool boldBase, std::vector<Char>& chars, std::vector<Color>& colours) {
    // Holds indices into colours, which only grows, so indices already stored in characters stay
    // valid. Closing a span returns to the colour around it.
    std::vector<int> colourStack;
    int boldDepth = 0;
    for (size_t i = 0; i < s.size();) {
        if (rich && s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && tag.size() > 7 && tag[6] == '#' && ParseHex(tag.substr(7), c)) {
                    colours.push_back(c);
                    colourStack.push_back(static_cast<int>(colours.size()) - 1);
                } else if (tag == "/color") {
                    if (!colourStack.empty()) colourStack.pop_back();
                } else if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b") {
                    // A stray closing tag is swallowed without pushing the depth below zero.
                    boldDepth = std::max(0, boldDepth - 1);
                } else {
                    known = false;
                }
                // An unknown tag falls through and its '<' is drawn as a plain character. Only
                // that one character is used up, so in "a < b <b>c</b>" the later <b> is still
                // found.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // NextCodepoint has to advance i, since the loop has no step of its own.
        const uint32_t cp = NextCodepoint(s, i);
        chars.push_back({cp, colourStack.empty() ? -1 : colourStack.back(), boldBase || boldDepth > 0});
    }
}

// Anchors count row by row, three columns to a row: value 5 is column 2 (right) of row 1 (middle).
int WrapAlignColumn(TextAnchor a) { return static_cast<int>(a) % 3; }

// The font the label is drawn in: its own, or the fallback as a whole when its own lacks a letter
// (Cyrillic in Quicksand), so a word does not mix two faces.
std::string DrawFont(const std::string& font, int px, bool bold, const std::vector<Char>& chars) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const int face = atlas.Face(font, px, bold);
    // ASCII is not checked. The two no-break spaces are let through so that a number grouped by
    // FormatNumber does not switch the whole label to the fallback font.
    for (const Char& c : chars)
        if (c.cp > 0x7f && c.cp != 0x00a0 && c.cp != 0x202f && !atlas.Provides(face, c.cp)) return GlyphAtlas::FallbackFont(font, bold);
    return font;
}

}  // namespace

// One finished layout together with the inputs it was made from. Populate compares the inputs;
// drawnPx and brokeWord are results of fitting and take no part in that.
struct Text::Layout {
    // Cache key.
    std::string text, font;
    int px = 0, wrapPx = 0, outlinePx = 0;
    bool fit = true;
    int boxWPx = 0, boxHPx = 0;  // the box it was fitted into
    int drawnPx = 0;             // the size drawn after fitting
    bool brokeWord = false;      // a word too wide for the box was cut across two lines
    TextAnchor align = TextAnchor::UpperLeft;
    FontStyle style = FontStyle::Normal;
    bool rich = true;
    float lineSpacing = 1;
    // Quads hold atlas coordinates and page numbers, which belong to one generation of the atlas.
    uint64_t generation = 0;
    // Result, pixels from the block's top left, y downwards.
    struct Quad {
        float x, y, w, h;
        Vector4 uv;
        int page;
        // Index into colours, or -1 for the label's own colour, which is looked up at draw time.
        int colour;
        bool outline;
    };
    std::vector<Quad> quads;
    std::vector<Color> colours;
    float width = 0, height = 0;
};

namespace {

// Lays out chars into lines no wider than wrapPx (0: no wrapping). Returns per-char pen x, line
// index, and the widths of the lines; spaces that end a wrapped line are dropped.
struct Placed {
    float x;
    int line;
    // Set for newlines and for the space a line was broken at; they keep their slot so that
    // indices match those of chars, but get no quad.
    bool drop;
};

// Greedy breaking. out runs parallel to chars, and lineWidths has at least one entry even for no
// text, which lets callers take its maximum.
void BreakLines(const std::vector<Char>& chars, const std::vector<int>& faces, float wrapPx, std::vector<Placed>& out, std::vector<float>& lineWidths,
                bool* brokeWord = nullptr) {
    if (brokeWord) *brokeWord = false;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    out.assign(chars.size(), {0, 0, false});
    lineWidths.assign(1, 0);
    float pen = 0;
    int line = 0;
    size_t lineStart = 0;
    int lastSpace = -1;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t cp = chars[i].cp;
        if (cp == '\n') {
            out[i] = {pen, line, true};
            lineWidths[static_cast<size_t>(line)] = pen;
            ++line;
            lineWidths.push_back(0);
            pen = 0;
            lineStart = i + 1;
            lastSpace = -1;
            continue;
        }
        const int face = faces[i];
        // Kerning applies only between neighbours on one line in the same face, so not across a
        // change of boldness.
        if (i > lineStart && faces[i - 1] == face) pen += atlas.Kerning(face, chars[i - 1].cp, cp);
        const float adv = atlas.Advance(face, cp);
        // Example without kerning: wrapPx 100, "aaaa bbbb", 15 per character. The second b would
        // end at 105, so the line is cut at the space with width 60, the first b moves from 75 to
        // 0 and the second lands at 15. Spaces may overhang, and i > lineStart leaves at least one
        // character on each line however narrow the box.
        if (wrapPx > 0 && pen + adv > wrapPx && cp != ' ' && i > lineStart) {
            size_t from;
            if (lastSpace >= static_cast<int>(lineStart)) {
                from = static_cast<size_t>(lastSpace) + 1;  // break at the last space
                out[static_cast<size_t>(lastSpace)].drop = true;
                lineWidths[static_cast<size_t>(line)] = out[static_cast<size_t>(lastSpace)].x;
            } else {
                from = i;  // one long word: break inside it
                if (brokeWord) *brokeWord = true;
                lineWidths[static_cast<size_t>(line)] = pen;
            }
            ++line;
            lineWidths.push_back(0);
            // When the break falls right before this character there is nothing to move, and
            // shifting by pen starts the new line at 0.
            const float shift = from < i ? out[from].x : pen;
            for (size_t k = from; k < i; ++k) out[k] = {out[k].x - shift, line, false};
            pen -= shift;
            lineStart = from;
            lastSpace = -1;
        }
        if (cp == ' ') lastSpace = static_cast<int>(i);
        out[i] = {pen, line, false};
        pen += adv;
        // Updated for every character so that the last line, which no break closes, has its width
        // too.
        lineWidths[static_cast<size_t>(line)] = pen;
    }
}

}  // namespace

float Text::CanvasScale() const {
    const Canvas* root = nullptr;
    // Does not stop at the first canvas: the topmost one decides the scale.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root ? root->scaleFactor() : 1.0f;
}

std::string Text::Render(const Key& key) {
    if (key.counted) return Translation::FormatPlural(key.msgid, key.plural, key.n, key.args);
    return key.args.empty() ? Translation::Tr(key.msgid) : Translation::Format(key.msgid, key.args);
}

// Leaves the translated string in text itself. mShown remembers that string, so a text that
// differs from it was assigned from outside and becomes the new message id; an unchanged text is
// rendered again only when the translation generation moves on.
void Text::Refresh() {
    if (!translate) return;
    const uint64_t generation = Translation::Generation();
    if (text != mShown) mKey = Key{text, {}, 0, false, {}};  // given by a layout or by code since
    else if (generation == mShownGeneration) return;
    text = Render(mKey);
    mShown = text;
    mShownGeneration = generation;
}

void Text::SetLocalized(std::string msgid, std::vector<std::string> args) {
    // The key is kept so that Refresh can render it again in another language. mShown has to be
    // set with text, or Refresh would take the translated string for a new message id.
    mKey = Key{std::move(msgid), {}, 0, false, std::move(args)};
    translate = true;
    text = Render(mKey);
    mShown = text;
    mShownGeneration = Translation::Generation();
}

void Text::SetLocalizedPlural(std::string singular, std::string plural, int64_t n, std::vector<std::string> args) {
    // The singular serves as message id, and the true flag sends Render to the plural lookup with
    // n.
    mKey = Key{std::move(singular), std::move(plural), n, true, std::move(args)};
    translate = true;
    text = Render(mKey);
    mShown = text;
    mShownGeneration = Translation::Generation();
}

// Gives what Refresh would show without storing it: the text as it stands while up to date, the
// kept key rendered anew after a language change, or a newly assigned text looked up as a message
// id.
std::string Text::shownText() const {
    if (!translate) return text;
    if (text == mShown) return Translation::Generation() == mShownGeneration ? text : Render(mKey);
    return Translation::Tr(text);
}

Vector2 Text::preferredSize() const {
    const std::string text = shownText();
    if (text.empty() || fontSize <= 0) return {0, 0};
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    std::vector<Char> chars;
    std::vector<Color> colours;
    Parse(text, richText, fontStyle == FontStyle::Bold, chars, colours);
    // The canvas scale is left out, so the result is in canvas units: font size 20 at text scale
    // 1.5 is measured at 30.
    const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * sTextScale)));
    std::vector<int> faces(chars.size());
    const std::string drawFont = DrawFont(font, size, fontStyle == FontStyle::Bold, chars);
    for (size_t i = 0; i < chars.size(); ++i) faces[i] = atlas.Face(drawFont, size, chars[i].bold);
    std::vector<Placed> placed;
    std::vector<float> widths;
    // A wrap width of 0 means that only newlines start a line.
    BreakLines(chars, faces, 0, placed, widths);
    const int face = atlas.Face(drawFont, size, fontStyle == FontStyle::Bold);
    const FaceMetrics m = atlas.Metrics(face);
    // Every line counts a full line skip here, while Populate counts the face height for the last
    // one.
    return {*std::max_element(widths.begin(), widths.end()), m.lineSkip * lineSpacing * static_cast<float>(widths.size())};
}

float Text::sTextScale = 1.0f;

// Shared by all labels. It goes into the pixel size that Populate compares, so each label is laid
// out again at its next draw.
void Text::SetTextScale(float scale) { sTextScale = std::clamp(scale, 0.5f, 3.0f); }

bool Text::DrawnSize(Vector2& out, bool* brokeWord) const {
    const Layout* L = mLayout.get();
    const float scale = CanvasScale();
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * sTextScale * scale)));
    // False until Populate has laid out this text in this font, size, style and spacing. px is the
    // size asked for, not the fitted one, so a shrunken label still matches.
    if (!L || L->text != text || L->font != font || L->px != px || L->style != fontStyle || L->lineSpacing != lineSpacing) return false;
    out = {L->width / scale, L->height / scale};
    if (brokeWord) *brokeWord = L->brokeWord;
    return true;
}

void Text::Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) {
    // Has to come before the cache check, as it may replace text.
    Refresh();
    if (text.empty() || fontSize <= 0) return;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const float scale = CanvasScale();
    // The size asked for: the layout's, grown by the player's text size.
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * sTextScale * scale)));
    const auto* outline = GetComponent<Outline>();
    const auto* shadow = GetComponent<Shadow>();
    // The larger of the two distances counts, and an enabled outline is at least one pixel thick:
    // (1, -2) at scale 1.5 gives 3.
    const int outlinePx =
        outline && outline->enabled() ? std::max(1, static_cast<int>(std::lround(std::max(std::fabs(outline->effectDistance.x), std::fabs(outline->effectDistance.y)) * scale))) : 0;
    // At least 1, because 0 would switch wrapping off.
    const int wrapPx = wrap ? std::max(1, static_cast<int>(std::floor(rect.width * scale + 0.5f))) : 0;
    const int boxWPx = static_cast<int>(std::floor(rect.width * scale + 0.5f)), boxHPx = static_cast<int>(std::floor(rect.height * scale + 0.5f));
    Layout* L = mLayout.get();
    // The box matters only to fitted labels; for others a change of width shows up through wrapPx
    // when they wrap.
    if (!L || L->text != text || L->font != font || L->px != px || L->wrapPx != wrapPx || L->outlinePx != outlinePx || L->align != alignment || L->style != fontStyle ||
        L->rich != richText || L->lineSpacing != lineSpacing || L->generation != atlas.generation() || L->fit != fitToBox ||
        (fitToBox && (L->boxWPx != boxWPx || L->boxHPx != boxHPx))) {
        // Built aside and stored at the end, so when no face opens the function returns with the
        // previous layout still in mLayout.
        auto fresh = std::make_shared<Layout>();
        fresh->text = text;
        fresh->font = font;
        fresh->px = px;
        fresh->wrapPx = wrapPx;
        fresh->outlinePx = outlinePx;
        fresh->align = alignment;
        fresh->style = fontStyle;
        fresh->rich = richText;
        fresh->lineSpacing = lineSpacing;
        fresh->fit = fitToBox;
        fresh->boxWPx = boxWPx;
        fresh->boxHPx = boxHPx;
        std::vector<Char> chars;
        Parse(text, richText, fontStyle == FontStyle::Bold, chars, fresh->colours);
        std::vector<int> faces(chars.size());
        std::vector<Placed> placed;
        std::vector<float> widths;
        // Lays the text out at a size; false when no font opens.
        int drawPx = px;
        bool brokeWord = false;
        // Chosen once, at the size asked for, and kept through all the shrinking steps.
        const std::string drawFont = DrawFont(font, px, fontStyle == FontStyle::Bold, chars);
        // Each call overwrites faces, placed, widths and brokeWord, so after the fitting loop they
        // describe the last size tried, the one that is drawn.
        auto layOut = [&](int size, float& w, float& h) {
            for (size_t i = 0; i < chars.size(); ++i) faces[i] = atlas.Face(drawFont, size, chars[i].bold);
            const int face = atlas.Face(drawFont, size, fontStyle == FontStyle::Bold);
            if (face < 0) return false;
            BreakLines(chars, faces, static_cast<float>(wrapPx), placed, widths, &brokeWord);
            const FaceMetrics fm = atlas.Metrics(face);
            w = *std::max_element(widths.begin(), widths.end());
            h = fm.lineSkip * lineSpacing * static_cast<float>(widths.size() - 1) + fm.height;
            return true;
        };
        float blockW0 = 0, blockH0 = 0;
        if (!layOut(drawPx, blockW0, blockH0)) return;
        if (fitToBox && boxWPx > 0 && boxHPx > 0) {
            // Too big for its box (a longer translation, a larger text size): smaller steps until it
            // fits, down to kSmallestFit of the layout's own size; below that it overflows.
            const int smallest = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * kSmallestFit * scale)));
            const float boxW = rect.width * scale, boxH = rect.height * scale;
            // Every try takes off at least one pixel, and twelve tries bound the work even if the
            // text still overflows.
            for (int tries = 0; tries < 12 && drawPx > smallest; ++tries) {
                // A word cut in two does not fit either: smaller letters are better than "Textgröß-e".
                const float over = std::max({blockW0 / boxW, blockH0 / boxH, brokeWord ? 1.05f : 0.0f});
                if (over <= 1.0f) break;
                // Wrapped text loses lines as it shrinks: its area, not its width, follows the size.
                const float step = wrapPx > 0 && widths.size() > 1 ? std::sqrt(over) : over;
                // From 40 pixels with over at 1.44, wrapped lines divide by the root, 1.2, and go
                // to 33; a single line divides by 1.44 and goes to 27.
                drawPx = std::max(smallest, std::min(drawPx - 1, static_cast<int>(std::floor(static_cast<float>(drawPx) / step))));
                if (!layOut(drawPx, blockW0, blockH0)) return;
            }
        }
        fresh->drawnPx = drawPx;
        fresh->brokeWord = brokeWord;
        const int baseFace = atlas.Face(drawFont, drawPx, fontStyle == FontStyle::Bold);
        if (baseFace < 0) return;
        const FaceMetrics m = atlas.Metrics(baseFace);
        const float lineH = m.lineSkip * lineSpacing;
        const float blockW = *std::max_element(widths.begin(), widths.end());
        fresh->width = blockW;
        fresh->height = lineH * static_cast<float>(widths.size() - 1) + m.height;
        const int col = WrapAlignColumn(alignment);
        // Pass 0 collects the outline glyphs and is skipped without an outline; pass 1 collects
        // the letters.
        for (int pass = outlinePx > 0 ? 0 : 1; pass < 2; ++pass)
            for (size_t i = 0; i < chars.size(); ++i) {
                if (placed[i].drop || chars[i].cp == ' ' || chars[i].cp == '\n') continue;
                const Glyph* g = atlas.Get(faces[i], chars[i].cp, pass == 0 ? outlinePx : 0);
                if (!g || g->width <= 0) continue;
                const float lineW = widths[static_cast<size_t>(placed[i].line)];
                // Aligns the line inside the block: 120 wide in a block of 200 starts at 40 when
                // centred and at 80 when right-aligned. The block itself is placed in the
                // rectangle further down.
                const float x0 = col == 0 ? 0 : col == 1 ? (blockW - lineW) * 0.5f : blockW - lineW;
                fresh->quads.push_back({x0 + placed[i].x + g->x, lineH * static_cast<float>(placed[i].line) + g->y, g->width, g->height, g->uv, g->page, chars[i].colour, pass == 0});
            }
        // The atlas may have started over while this layout was made: make it again next frame.
        fresh->generation = atlas.generation();
        mLayout = std::move(fresh);
        L = mLayout.get();
    }
    if (L->quads.empty()) return;
    // The block placed in the rectangle by the alignment, in canvas units.
    const float w = L->width / scale, h = L->height / scale;
    // Columns run left, centre, right and rows top, middle, bottom. top is the block's upper edge,
    // since canvas y grows upwards.
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = rect.xMin();
    if (col == 1) x = rect.center().x - w * 0.5f;
    else if (col == 2) x = rect.xMax() - w;
    float top = rect.yMax();
    if (row == 1) top = rect.center().y + h * 0.5f;
    else if (row == 2) top = rect.yMin() + h;
    // Whole pixels keep the glyphs crisp.
    const Vector2 origin = Vector2(toScreen * Vector4(x, top, 0, 1));
    // Only the block's corner is rounded, and the whole block shifts by the same fraction, so the
    // distances between glyphs stay as laid out.
    const Vector2 snapped(std::round(origin.x), std::round(origin.y));
    const Matrix4 m = glm::translate(Matrix4(1), Vector3(snapped - origin, 0)) * toScreen;
    const Color base = DrawColor(alpha);
    auto emit = [&](const Layout::Quad& q, Vector2 offset, Color c) {
        // Pixels become canvas units here, and q.y is subtracted because the layout counts
        // downwards.
        const float qx = x + q.x / scale + offset.x, qy = top - q.y / scale + offset.y, qw = q.w / scale, qh = q.h / scale;
        Vector2 corners[4];
        const Vector2 local[4] = {{qx, qy - qh}, {qx, qy}, {qx + qw, qy}, {qx + qw, qy - qh}};
        for (int i = 0; i < 4; ++i) corners[i] = Vector2(m * Vector4(local[i], 0, 1));
        out.AddQuad(corners, q.uv, c, atlas.page(q.page), false);
    };
    // A span's colour replaces the label's red, green and blue but still takes the state tint; its
    // alpha is multiplied by the label's, so coloured words fade along with the rest.
    auto spanColour = [&](const Layout::Quad& q) {
        if (q.colour < 0) return base;
        const Color& s = L->colours[static_cast<size_t>(q.colour)];
        return Color(s.r * stateTint.r, s.g * stateTint.g, s.b * stateTint.b, s.a * base.a);
    };
    // Quads are added in the order shadow, outline, letters. The shadow copies the outline glyphs
    // when there are any and the letters otherwise, so each character casts one shadow.
    if (shadow && shadow->enabled()) {
        Color sc = shadow->effectColor;
        sc.a *= alpha * stateTint.a * color.a;
        const bool hasOutline = outlinePx > 0;
        for (const auto& q : L->quads)
            if (q.outline == hasOutline) emit(q, shadow->effectDistance, sc);
    }
    // outlinePx is above 0 only when the Outline component exists and is enabled, so outline is
    // not null here.
    if (outlinePx > 0) {
        Color oc = outline->effectColor;
        oc.a *= alpha * stateTint.a * color.a;
        for (const auto& q : L->quads)
            if (q.outline) emit(q, {0, 0}, oc);
    }
    for (const auto& q : L->quads)
        if (!q.outline) emit(q, {0, 0}, spanColour(q));
}

std::string FormatNumber(int64_t n) {
    // In a translated language the digits group the way that language writes them, whatever the
    // system's locale (which may not even be installed); in English the system's locale decides.
    const std::string& lang = Translation::Language();
    const char* sep = nullptr;
    if (lang == "de" || lang.rfind("es", 0) == 0 || lang.rfind("pt", 0) == 0) sep = ".";
    else if (lang == "fr") sep = "\u202f";
    else if (lang == "ru") sep = "\u00a0";
    if (sep) {
        // Adding 1 before negating keeps the smallest int64_t from overflowing: -5 becomes 4, then
        // 5 as an unsigned number.
        const std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ull : static_cast<unsigned long long>(n));
        std::string out = n < 0 ? "-" : "";
        for (size_t i = 0; i < digits.size(); ++i) {
            // A separator goes in wherever a multiple of three digits remains: 1234567 gets one
            // before the 2 and one before the 5. i > 0 keeps 123456 from starting with one.
            if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
            out += digits[i];
        }
        return out;
    }
    try {
        // std::locale("") throws when the system's locale cannot be set up; the number is then
        // written without grouping.
        return fmt::format(std::locale(""), "{:L}", n);
    } catch (const std::exception&) {
        return std::to_string(n);
    }
}

}  // namespace engine
