// The interface rectangle check on small made-up screens: each kind of fault is found where it
// is, and what is allowed (a panel's buttons over a dimmed screen, a list scrolled past its mask,
// hidden elements, text that fits) is not reported.
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRectCheck.h"
#include "support/UiTest.h"

#include <algorithm>

namespace {

using namespace engine;
using Kind = UiRectProblem::Kind;

class UiRectCheckTest : public fmtest::UiTest {
protected:
    // A button as the screens make them: an image that takes touches and a Button on one object.
    RectTransform* ButtonAt(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
        RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        rt->gameObject()->AddComponent<Image>();
        rt->gameObject()->AddComponent<Button>();
        return rt;
    }
    Text* Label(const char* name, GameObject* parent, const char* s, Vector2 size, int fontSize) {
        RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        t->font = "DejaVuSans-Bold";
        t->fitToBox = false;  // measured as given: a label that fits itself never overflows
        return t;
    }
    static bool Has(const std::vector<UiRectProblem>& ps, Kind k, const std::string& element) {
        return std::any_of(ps.begin(), ps.end(), [&](const UiRectProblem& p) { return p.kind == k && p.element.ends_with(element); });
    }
};

TEST_F(UiRectCheckTest, FindsButtonsOffTheScreenAndOverlappingButtonsInFront) {
    // The 540 x 960 screen is 720 x 1280 canvas units.
    ButtonAt("Inside", canvas, {-200, 500}, {120, 80});
    ButtonAt("PastTheRightEdge", canvas, {320, 0}, {100, 80});  // 320 + 50 > 360
    ButtonAt("BelowTheFoot", canvas, {0, -620}, {100, 80});     // -620 - 40 < -640
    ButtonAt("Left", canvas, {-100, 200}, {120, 80});
    ButtonAt("Right", canvas, {0, 200}, {120, 80});  // shares 20 units with Left
    ButtonAt("Apart", canvas, {200, 200}, {120, 80});
    // A hidden button does not count, wherever it is.
    ButtonAt("Hidden", canvas, {-100, 200}, {900, 80})->gameObject()->SetActive(false);

    const auto problems = UiRectCheck::Run();
    EXPECT_EQ(problems.size(), 3u) << UiRectCheck::Describe(problems);
    EXPECT_TRUE(Has(problems, Kind::OutsideWindow, "PastTheRightEdge"));
    EXPECT_TRUE(Has(problems, Kind::OutsideWindow, "BelowTheFoot"));
    EXPECT_TRUE(Has(problems, Kind::TouchAreasOverlap, "Left"));
    EXPECT_FALSE(Has(problems, Kind::OutsideWindow, "Inside"));
    EXPECT_FALSE(Has(problems, Kind::TouchAreasOverlap, "Apart"));
}

TEST_F(UiRectCheckTest, OnlyThePanelInFrontOfTheLastFullScreenBackdropIsCheckedForOverlaps) {
    // The screen's own buttons overlap under a panel's dimmed backdrop: nobody can press them now.
    ButtonAt("UnderA", canvas, {0, 0}, {200, 100});
    ButtonAt("UnderB", canvas, {50, 0}, {200, 100});
    RectTransform* panel = Element("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->gameObject()->AddComponent<Image>();  // the dim, taking every touch
    ButtonAt("Ok", panel->gameObject(), {-80, -300}, {140, 90});
    ButtonAt("Cancel", panel->gameObject(), {40, -300}, {140, 90});  // 20 units over Ok
    const auto problems = UiRectCheck::Run();
    ASSERT_EQ(problems.size(), 1u) << UiRectCheck::Describe(problems);
    EXPECT_EQ(problems[0].kind, Kind::TouchAreasOverlap);
    EXPECT_EQ(problems[0].element, "Canvas/Panel/Ok");
    EXPECT_EQ(problems[0].other, "Canvas/Panel/Cancel");
}

TEST_F(UiRectCheckTest, AButtonScrolledPastItsListsMaskIsNotOffTheScreen) {
    // A list that reaches below the screen, cut by its mask at the screen's foot.
    RectTransform* view = Element("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 600});
    view->gameObject()->AddComponent<RectMask>();
    RectTransform* content = Element("Content", view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {400, 1000});
    ButtonAt("Row", content->gameObject(), {0, -460}, {300, 80});   // below the mask's foot: out of sight
    ButtonAt("Half", content->gameObject(), {0, -130}, {300, 80});  // half under the mask's foot
    const auto problems = UiRectCheck::Run();
    EXPECT_TRUE(problems.empty()) << UiRectCheck::Describe(problems);
    // Without the mask the same rows hang out of the window.
    view->gameObject()->GetComponent<RectMask>()->setEnabled(false);
    EXPECT_TRUE(Has(UiRectCheck::Run(), Kind::OutsideWindow, "Row"));
}

TEST_F(UiRectCheckTest, TextWiderOrTallerThanItsBoxIsClipped) {
    struct Case {
        const char* text;
        Vector2 box;
        int fontSize;
        bool clipped;
    };
    const Case cases[] = {
        {"Battle!", {200, 60}, 40, false},
        {"Battle!", {120, 60}, 40, true},                // one word wider than its box
        {"Merge all soldiers", {160, 60}, 26, true},     // wraps into lines taller than the box
        {"Merge all soldiers", {160, 100}, 26, false},   // the same lines in a box tall enough
        {"Level 1", {230, 30}, 40, true},                // one line taller than the box
        {"Merge", {40, 300}, 40, true},                  // cut across lines even at its smallest: "Mer-ge"
    };
    std::vector<Text*> labels;
    for (const Case& c : cases) {
        labels.push_back(Label("Label", canvas, c.text, c.box, c.fontSize));
        const auto problems = UiRectCheck::Run();
        EXPECT_EQ(Has(problems, Kind::TextClipped, "Label"), c.clipped) << c.text << " in " << c.box.x << " x " << c.box.y << "\n"
                                                                         << UiRectCheck::Describe(problems);
        labels.back()->gameObject()->SetActive(false);
    }
}

}  // namespace
