// Scroll views driven by scripted touches: the content follows a drag, glides after a flick, springs
// back from the edge, and is sized by its layout.
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "support/UiTest.h"

namespace {

using namespace engine;

class ScrollViewTest : public fmtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 400 x 400 unit view (pixels x 120..420, y 330..630) over a list of ten 100-unit rows.
        RectTransform* v = Element("Scroll", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        v->gameObject()->AddComponent<Image>();
        v->gameObject()->AddComponent<RectMask>();
        view = v->gameObject()->AddComponent<ScrollView>();
        content = Element("Content", v->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1});
        content->gameObject()->AddComponent<VerticalLayoutGroup>()->controlChildSize = true;
        content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            RectTransform* row = Element("Row", content->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
            row->gameObject()->AddComponent<Image>();
            row->gameObject()->AddComponent<Button>()->onClick.AddListener([this, i] { clicked = i; });
        }
        view->content = content;
        Step(1);
    }
    float Y() { return content->anchoredPosition().y; }
    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    int clicked = -1;
};

TEST_F(ScrollViewTest, ContentIsSizedByItsLayoutAndFollowsADrag) {
    EXPECT_NEAR(content->size().y, 1000, 1e-3f);
    ScriptedInput::Press({270, 400});
    ScriptedInput::Drag({270, 550}, 10);  // 15 pixels a frame; the drag starts after the first
    ScriptedInput::Wait(40);              // held still: the speed dies down
    ScriptedInput::Release();
    Step(12);
    EXPECT_NEAR(Y(), (550 - 415) / 0.75f, 0.5f);
    Step(40);
    EXPECT_NEAR(Y(), (550 - 415) / 0.75f, 2.0f) << "no glide after a slow release";
    EXPECT_EQ(clicked, -1) << "a drag is not a click";
    ScriptedInput::Tap({270, 480});
    Step(3);
    EXPECT_EQ(clicked, 3) << "row 3 is in the middle of the view now";
}

TEST_F(ScrollViewTest, AFlickGlidesAndStopsInsideTheContent) {
    ScriptedInput::Press({270, 340});
    ScriptedInput::Drag({270, 520}, 6);
    ScriptedInput::Release();
    Step(8);
    const float atRelease = Y();
    Step(10);
    EXPECT_GT(Y(), atRelease + 10) << "glides on after the touch left";
    EXPECT_GT(view->velocity().y, 0);
    Step(600);
    EXPECT_EQ(view->velocity(), Vector2(0, 0));
    EXPECT_GE(Y(), -0.5f);
    EXPECT_LE(Y(), 600.5f) << "content of 1000 in a view of 400 scrolls 600 at most";
}

TEST_F(ScrollViewTest, PulledPastTheEdgeItResistsAndSpringsBack) {
    ScriptedInput::Press({270, 600});
    ScriptedInput::Drag({270, 450}, 10);  // pulls the top of the list down: 150 pixels
    Step(11);
    const float pulled = Y();
    EXPECT_LT(pulled, -10);
    EXPECT_GT(pulled, -(150 - 15) / 0.75f + 20) << "the edge gives less than the finger moved";
    EXPECT_GT(view->Overstretch().y, 0) << "it wants to go back up";
    ScriptedInput::Release();
    Step(60);
    EXPECT_NEAR(Y(), 0, 0.5f) << "back at the top within a second";
    EXPECT_NEAR(view->Overstretch().y, 0, 0.01f);
    // Positions by fraction: 0 is the bottom end, 1 the top.
    view->setNormalizedPosition({0, 0});
    EXPECT_NEAR(Y(), 600, 1e-3f);
    EXPECT_NEAR(view->normalizedPosition().y, 0, 1e-5f);
}

}  // namespace
