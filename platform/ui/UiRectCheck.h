// A look over the interface as it is laid out and drawn now, for the picture tests of every screen
// and window shape: what a player can press lies inside the window, the buttons of the panel in
// front do not share any part of their touch areas, and every label's text fits its box.
#pragma once

#include "platform/ui/RectTransform.h"

#include <string>
#include <vector>

namespace engine {

struct UiRectProblem {
    enum class Kind { OutsideWindow, TouchAreasOverlap, TextClipped };
    Kind kind = Kind::OutsideWindow;
    /// The element's path from its root canvas ("BattleScreen/Bottom/BuyBtn").
    std::string element;
    /// The other button, for an overlap.
    std::string other;
    /// Screen rectangles in pixels (y up): the element's, and the other's or the window's.
    Rect rect, against;
    /// For clipped text: the text, and its measured size in canvas units against its box's.
    std::string text;
    Vector2 measured{0, 0}, box{0, 0};
    /// A word wider than the box was cut across two lines (it may fit the box so, but reads wrong).
    bool brokeWord = false;
    /// One line for a test failure.
    std::string Describe() const;
};

class UiRectCheck {
public:
    /// Slack for rounding, in pixels (rectangles) and canvas units (text).
    static constexpr float kTolerance = 1.0f;

    /// Lays the interface out, draws it into a list (so every label is measured at the current
    /// scale) and reports:
    ///  - a button or slider that takes touches whose rectangle (cut by the masks above it, e.g.
    ///    a scrolled list) reaches outside the screen;
    ///  - two such controls of the topmost panel whose rectangles overlap, where the topmost panel
    ///    is everything drawn above the last element that takes touches over the whole screen
    ///    (a panel's dimmed backdrop), or the whole interface when there is none;
    ///  - a drawn label whose text, wrapped as drawn, is wider or taller than its rectangle, or
    ///    had to cut a word too wide for it across two lines.
    /// Only what shows counts: inactive objects and groups at alpha 0 are skipped.
    static std::vector<UiRectProblem> Run();
    /// Every problem, one a line; "" when there is none.
    static std::string Describe(const std::vector<UiRectProblem>& problems);
    /// An element's path from its root canvas.
    static std::string PathOf(const Transform& t);
};

}  // namespace engine
