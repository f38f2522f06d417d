// Text labels: glyphs from the shared glyph atlas, laid out with alignment, wrapping, rich-text
// colour spans, outlines and shadows.
//
// How to use:
//   auto* t = go->AddComponent<Text>();
//   t->text = "Level <color=#ffd23f>12</color>";   // colour spans: #RRGGBB or #RRGGBBAA; <b>bold</b>
//   t->font = "Quicksand-Bold";  t->fontSize = 48;  t->alignment = TextAnchor::MiddleCenter;
//   go->AddComponent<Outline>()->effectColor = Color(0.3f, 0.15f, 0, 1);  // a dark rim, 2 units thick
//   go->AddComponent<Shadow>();                                           // a drop shadow below right
//   t->text = FormatNumber(12500);   // "12,500" in a locale that groups digits, "12500" in C
//   t->text = "Next";                // shown in the player's language (see Translation)
//   t->SetLocalized("Stage {0}", {FormatNumber(5)});   // a text with values, kept in the language too
// Every label of a canvas draws from the same atlas pages, so a canvas costs a few draw calls.
#pragma once

#include "platform/ui/Graphic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

/// Where text sits in its rectangle (the same nine places as a keypad, top row first).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };

/// A label. Lines wrap at the rectangle's width; text that does not fit in height overflows.
/// Glyphs are rasterised at the canvas's pixel scale, so labels stay sharp at any window size;
/// scaling by a tween stretches them (no new glyphs each frame).
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    /// What the label shows. A label that translates shows the translation of what it is given
    /// (English, the catalogs' key) and, after a change of language, the new one's.
    std::string text;
    /// Look the text up in the player's language (off for names and numbers that stay as written).
    bool translate = true;
    /// A text too big for its rectangle, or one whose word would be cut across lines, is drawn
    /// smaller until it fits (down to kSmallestFit of fontSize); off: it keeps its size and overflows.
    bool fitToBox = true;
    static constexpr float kSmallestFit = 0.7f;
    /// Font file name without extension: DejaVuSans, DejaVuSans-Bold, DejaVuSansCondensed,
    /// Quicksand-Bold (the rounded display face), ... (content/Resources/Fonts first, then the system's).
    std::string font = "DejaVuSans";
    /// Size in canvas units.
    int fontSize = 28;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Wrap lines at the rectangle's width.
    bool wrap = true;
    /// Read <color=#rrggbb>..</color> and <b>..</b> tags (else they are shown as written).
    bool richText = true;
    /// Line height as a multiple of the font's.
    float lineSpacing = 1.0f;

    static void Fields(FieldList<Text>& f) {
        GraphicFields(f);
        f.Add("text", &Text::text, "the label's text (UTF-8, \\n breaks lines)")
            .Add("font", &Text::font, "font file name without extension")
            .Add("fontSize", &Text::fontSize, "size in canvas units")
            .Add("fontStyle", &Text::fontStyle, "0 normal, 1 bold")
            .Add("alignment", &Text::alignment, "0..8: upper left, upper centre, ..., lower right")
            .Add("wrap", &Text::wrap, "wrap lines at the rectangle's width")
            .Add("richText", &Text::richText, "read colour and bold tags")
            .Add("lineSpacing", &Text::lineSpacing, "line height as a multiple of the font's")
            .Add("translate", &Text::translate, "show the text in the player's language")
            .Add("fitToBox", &Text::fitToBox, "draw a text too big for its rectangle smaller until it fits")
            .Keep(&Text::mKey)
            .Keep(&Text::mShown)
            .Keep(&Text::mShownGeneration);
    }

    /// Shows msgid (English, with {0}, {1}, ... for the values) in the player's language, and again
    /// in the new one after a change of language.
    void SetLocalized(std::string msgid, std::vector<std::string> args = {});
    /// The same for a text counted by n, in the form the language takes for n.
    void SetLocalizedPlural(std::string singular, std::string plural, int64_t n, std::vector<std::string> args = {});
    /// The player's text size: every label's fontSize is multiplied by it (1, 1.25, 1.5), as far as
    /// its box allows (fitToBox); boxes sized by their text (ContentSizeFitter) grow with it.
    static void SetTextScale(float scale);
    static float TextScale() { return sTextScale; }

    /// The text as it is drawn now (the translation of what was given), without drawing it.
    std::string shownText() const;

    /// Width and height of the whole text unwrapped, in canvas units.
    Vector2 preferredSize() const;
    /// Width and height of the block as it was last drawn (wrapped at its rectangle), in canvas
    /// units; false when it has not been drawn since its text or font last changed. `brokeWord`:
    /// whether a word wider than the rectangle had to be cut across two lines.
    bool DrawnSize(Vector2& out, bool* brokeWord = nullptr) const;
    void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) override;

    struct Layout;

    /// What a translating label shows: a text, or a counted pair, and its values.
    struct Key {
        std::string msgid, plural;
        int64_t n = 0;
        bool counted = false;
        std::vector<std::string> args;
        bool operator==(const Key&) const = default;
    };

private:
    float CanvasScale() const;
    /// Brings `text` up to the language: a text given since the last refresh becomes the key.
    void Refresh();
    static std::string Render(const Key& key);
    std::shared_ptr<Layout> mLayout;  // shared by copies until one of them changes
    static float sTextScale;
    Key mKey;
    std::string mShown;             // the text this label last showed for mKey
    uint64_t mShownGeneration = 0;  // the language it was shown in
};

/// Draws the glyphs of the Text on the same object a second time behind it, thickened, in its colour.
class Outline : public Component {
    ENGINE_COMPONENT(Outline)
public:
    Color effectColor{0, 0, 0, 0.5f};
    /// Thickness in canvas units (the larger of the two values is used).
    Vector2 effectDistance{1, -1};

    static void Fields(FieldList<Outline>& f) {
        f.Add("effectColor", &Outline::effectColor, "outline colour").Add("effectDistance", &Outline::effectDistance, "thickness, canvas units");
    }
};

/// Draws the glyphs of the Text on the same object once more behind it (and its outline), offset.
class Shadow : public Component {
    ENGINE_COMPONENT(Shadow)
public:
    Color effectColor{0, 0, 0, 0.5f};
    /// Offset in canvas units (x right, y up).
    Vector2 effectDistance{2, -3};

    static void Fields(FieldList<Shadow>& f) {
        f.Add("effectColor", &Shadow::effectColor, "shadow colour").Add("effectDistance", &Shadow::effectDistance, "offset: x right, y up, canvas units");
    }
};

/// A whole number written the way the system's locale writes numbers (digit grouping); plain
/// decimal in the C locale.
std::string FormatNumber(int64_t n);

}  // namespace engine
