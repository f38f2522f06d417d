// Small panels in motion on the fixed clock: the pop-in, the scale tween, the material colour
// driver and the guide's hand and circle.
#include "foundation/TweenScale.h"
#include "menus/ChangeUIColor.h"
#include "menus/GuideController.h"
#include "menus/UIPopupAnimation.h"
#include "platform/EventBus.h"
#include "foundation/MsgType.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/anim/Animation.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"
#include "support/UiTest.h"

namespace {

using namespace engine;

// Builds each component on a bare object or from its prefab, advances the clock by known amounts
// and samples alpha, scale, position or vertex colour at moments where the curve has one expected
// value. Objects that start on activation are configured while inactive, then switched on, so
// their settings are in place when the motion begins. Waits land inside a phase or just past its
// end, and the tolerances absorb the frame or two by which a step can miss the exact time. The
// tests change process-wide state such as the time scale, so the order of setup and restore
// matters.
class PanelMotionTest : public fmtest::UiTest {};

TEST_F(PanelMotionTest, PopInFadesInWhileTheBodySwellsThenSettles) {
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    // Kept inactive until pointTrans is set, so the activation below is what starts the pop-in,
    // with the body already known.
    panel->SetActive(false);
    GameObject* body = GameObject::Create("Body", &panel->transform());
    auto* pop = panel->AddComponent<UIPopupAnimation>();
    pop->pointTrans = body;
    panel->SetActive(true);
    auto* group = panel->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr) << "it brings its own canvas group";
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->ignoreParentGroups);
    EXPECT_FLOAT_EQ(body->transform().localScale().x, 0.9f);
    // Half of the 0.1 s fade: alpha is about 0.5, and the body is half way from 0.9 to 1.1, so
    // about 1.0.
    StepSeconds(0.05f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    EXPECT_NEAR(body->transform().localScale().x, 1.0f, 0.02f);
    StepSeconds(0.05f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(body->transform().localScale().x, 1.1f, 0.01f);
    // The swell overshoots to 1.1 and needs another 0.1 s to settle at 1.0.
    StepSeconds(0.1f);
    EXPECT_NEAR(body->transform().localScale().x, 1.0f, 1e-4f);
    // Shown again, it pops in again.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(body->transform().localScale().x, 0.9f);
}

TEST_F(PanelMotionTest, ScaleTweenRunsOnRealTimeWaitsItsDelayOnceAndPlaysBack) {
    GameObject* go = GameObject::Create("Badge");
    go->SetActive(false);
    auto* tween = go->AddComponent<tolvane::TweenScale>();
    tween->from = Vector3(0.5f);
    tween->to = Vector3(1.5f);
    tween->during = 1.0f;
    tween->delay = 0.5f;
    tween->playOnAwake = true;
    go->SetActive(true);
    Time::setTimeScale(0);  // paused: the tween goes on
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.5f);
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.5f) << "still in its delay";
    // 1.0 s has now passed; less the 0.5 s delay, that is half of the 1 s tween, so the scale is
    // 0.5 + 0.5 * 1.0 = 1.0.
    StepSeconds(0.6f);
    EXPECT_NEAR(go->transform().localScale().x, 1.0f, 0.04f);
    // 1.6 s in total is past the end at 1.5 s, so the scale must rest exactly on `to` without
    // overshooting.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
    tween->PlayReverse();
    // Half of the way back gives 1.0; if the delay applied again, the scale would still be 1.5
    // here.
    StepSeconds(0.5f);
    EXPECT_NEAR(go->transform().localScale().x, 1.0f, 0.04f) << "no delay the second time";
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.5f);
    // The time scale is global, so it is put back for whatever runs next.
    Time::setTimeScale(1);
}

TEST_F(PanelMotionTest, ColourDriverRecoloursItsImageOnlyThroughAPrivateMaterial) {
    RectTransform* a = Element("Driven", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {100, 100});
    RectTransform* b = Element("Other", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {100, 100});
    auto* driven = a->gameObject()->AddComponent<Image>();
    auto* other = b->gameObject()->AddComponent<Image>();
    const auto shared = std::make_shared<Material>(ShaderKind::UiDefault);
    driven->material = shared;
    other->material = shared;
    auto* drive = a->gameObject()->AddComponent<dravo::ChangeUIColor>();
    drive->color = Color(1, 0, 0, 1);
    Step(2);
    // The driver has swapped in another material object. Writing its colour into the shared one
    // would tint the second image too.
    EXPECT_NE(driven->material, shared);
    EXPECT_EQ(other->material, shared);
    // An animation changes the colour: the next frame draws it.
    drive->color = Color(0, 1, 0, 0.5f);
    Step(1);
    UiDrawList list;
    ui::BuildDrawList(list);
    ASSERT_EQ(list.quadCount(), 2u);
    // These flags prove that both branches ran; two quads on the same side would otherwise skip
    // half of the checks.
    bool sawDriven = false, sawOther = false;
    for (size_t q = 0; q < list.quadCount(); ++q) {
        // A quad uses six indices, so q * 6 is the first index of quad q and leads to one of its
        // corners.
        const UiVertex& v = list.vertices[list.indices[q * 6]];
        // The driven image lies 100 left of the centre and the other 100 right, so x tells them
        // apart whatever the draw order.
        if (v.x < 270) {
            sawDriven = true;
            EXPECT_EQ(v.r, 0);
            EXPECT_EQ(v.g, 255);
            // Alpha 0.5 becomes 127.5 of 255 and is rounded up to 128.
            EXPECT_EQ(v.a, 128);
        } else {
            sawOther = true;
            EXPECT_EQ(v.r, 255) << "the other image keeps its colour";
            EXPECT_EQ(v.a, 255);
        }
    }
    EXPECT_TRUE(sawDriven && sawOther);
}

TEST_F(PanelMotionTest, GuideHandPressesOnItsClipSlidesFadesRestsAndStartsAgain) {
    GameObject* tpl = Resources::LoadTemplate(GuideController::kPath);
    ASSERT_NE(tpl, nullptr);
    GameObject* go = GameObject::Instantiate(tpl);
    auto* guide = go->GetComponent<GuideController>();
    auto* anim = go->GetComponent<Animation>();
    ASSERT_TRUE(guide && anim);
    ASSERT_TRUE(anim->HasClip(GuideController::kHandClip));
    // The waits below are fractions of the clip's own length, so they still fit if the clip is
    // edited.
    const float press = anim->GetClipLength(GuideController::kHandClip);
    ASSERT_GT(press, 0.1f);
    RectTransform* hand = guide->hand.Get();
    Image* handImage = hand->transform().GetChild(1)->gameObject()->GetComponent<Image>();
    ASSERT_NE(handImage, nullptr);
    EXPECT_FALSE(hand->gameObject()->activeSelf()) << "hidden until asked";

    guide->ShowHandMove(Vector3(0, 0, 0), Vector3(240, 0, 0));
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    EXPECT_TRUE(anim->IsPlaying(GuideController::kHandClip));
    StepSeconds(press * 0.4f);
    EXPECT_LT(hand->transform().localScale().x, 0.95f) << "the press";
    EXPECT_FLOAT_EQ(hand->anchoredPosition().x, 0) << "no slide during the press";
    // This ends the press (0.4 + 0.6 of the clip) and adds 0.6 s of sliding. The slide covers 240
    // in 1.2 s, or 200 a second, so a tolerance of 8 allows 0.04 s.
    StepSeconds(press * 0.6f + 0.6f);
    EXPECT_NEAR(hand->anchoredPosition().x, 120, 8) << "half way after 0.6 s of 1.2";
    EXPECT_FLOAT_EQ(hand->transform().localScale().x, 1.0f);
    StepSeconds(0.75f);
    EXPECT_FLOAT_EQ(hand->anchoredPosition().x, 240);
    EXPECT_FLOAT_EQ(handImage->color.a, 0) << "faded at the end of the slide";
    // The slide ended 0.15 s before this wait, so the hand has now rested for 1.05 s; the next
    // 0.15 s must carry it into a new round.
    StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(hand->anchoredPosition().x, 240) << "resting";
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(hand->anchoredPosition().x, 0) << "a new round from the start";
    EXPECT_FLOAT_EQ(handImage->color.a, 1);
    EXPECT_TRUE(anim->IsPlaying(GuideController::kHandClip));

    guide->ShowCircleScale(Vector3(50, 50, 0));
    RectTransform* circle = guide->circle.Get();
    // The circle takes 0.5 s to grow to 1.2 and another 0.5 s to shrink back to 1.0.
    StepSeconds(0.5f);
    EXPECT_NEAR(circle->transform().localScale().x, 1.2f, 0.01f);
    StepSeconds(0.5f);
    EXPECT_NEAR(circle->transform().localScale().x, 1.0f, 0.01f);

    EventBus::Broadcast(tolvane::MsgType::HIDE_GUIDE);
    // One frame lets the requested destruction take effect before the lookup by name.
    Step(1);
    EXPECT_EQ(GameObject::Find("GuideCanvas(Clone)"), nullptr);
    Step(200);  // nothing left running on the destroyed guide
}

}  // namespace
