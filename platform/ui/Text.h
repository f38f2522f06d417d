// Text labels drawn with SDL_ttf and the DejaVu fonts, with alignment, wrapping and an outline.
#pragma once

#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

/// Where text sits in its rectangle (the same nine places as a keypad, top row first).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };

/// A label. Lines wrap at the rectangle's width; text that does not fit in height overflows.
/// Glyphs are rasterised at the canvas's pixel scale, so labels stay sharp at any window size.
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    /// Font file name without extension: DejaVuSans, DejaVuSans-Bold, DejaVuSansCondensed, ...
    /// (content/Resources/Fonts first, then the system's DejaVu folder).
    std::string font = "DejaVuSans";
    /// Size in canvas units.
    int fontSize = 28;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Wrap lines at the rectangle's width.
    bool wrap = true;

    static void Fields(FieldList<Text>& f) {
        GraphicFields(f);
        f.Add("text", &Text::text, "the label's text (UTF-8, \\n breaks lines)")
            .Add("font", &Text::font, "font file name without extension")
            .Add("fontSize", &Text::fontSize, "size in canvas units")
            .Add("fontStyle", &Text::fontStyle, "0 normal, 1 bold")
            .Add("alignment", &Text::alignment, "0..8: upper left, upper centre, ..., lower right")
            .Add("wrap", &Text::wrap, "wrap lines at the rectangle's width");
    }

    /// Width and height of the whole text unwrapped, in canvas units.
    Vector2 preferredSize() const;
    void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) override;

private:
    struct Rendered;
    std::shared_ptr<Rendered> mRendered;  // shared by copies until one of them changes
};

/// Draws the text of the Text on the same object a second time behind it, thickened, in its colour.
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

}  // namespace engine
