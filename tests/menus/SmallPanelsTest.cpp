// The small screen pieces on the fixed clock: the floating message, the coin flight and the alpha fade.
#include "foundation/TweenCanvasAlpha.h"
#include "menus/AlertTipsController.h"
#include "menus/FlyIconAnim.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "support/EngineTest.h"

#include <algorithm>
#include <vector>

namespace {

using engine::GameObject;

// Drives each piece by stepping frames by hand and then reads its state, so nothing depends on the
// machine's real speed. The message test turns on the static AlertTipsController::isShow, which
// outlives a single test, so SetUp clears it after the base class has set up. The coin and fade
// tests build their own objects and fill in the public fields before the first Play. Time is moved
// on in uneven pieces, chosen to land just before or just after a change.
class SmallPanelsTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AlertTipsController::isShow = false;
    }
    static int Tips() {
        int n = 0;
        // Templates live in the same object list as real messages, so they are left out of the
        // count.
        for (const auto& o : engine::World::Objects())
            if (!o->IsTemplate() && o->GetComponent<AlertTipsController>()) ++n;
        return n;
    }
};

TEST_F(SmallPanelsTest, OneFloatingMessageAtATimeAndNoneStuckAfterASceneChange) {
    AlertTipsController::ShowTips("you are no gold");
    Step();
    AlertTipsController::ShowTips("no grid cell for new soldier");  // dropped: one is on screen
    Step();
    EXPECT_EQ(Tips(), 1);
    StepSeconds(2.5f);  // its fade (0.3 s) and 2 s more
    EXPECT_EQ(Tips(), 0);
    EXPECT_FALSE(AlertTipsController::isShow);

    // A message that dies with its scene lets the next scene show messages again.
    AlertTipsController::ShowTips("camp is full");
    Step();
    // The flag must still be set here, otherwise the scene change below would prove nothing about
    // clearing it.
    ASSERT_TRUE(AlertTipsController::isShow);
    ASSERT_TRUE(engine::SceneManager::LoadScene("LoadingScene"));
    Step(3);
    EXPECT_FALSE(AlertTipsController::isShow);
    AlertTipsController::ShowTips("camp is full");
    Step();
    EXPECT_EQ(Tips(), 1);
}

TEST_F(SmallPanelsTest, CoinFlightCompletesOnceAfterItsLastIcon) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* tpl = GameObject::Create("Coin", &canvas->transform());
    tpl->AddComponent<engine::RectTransform>();
    tpl->AddComponent<engine::Image>();
    GameObject* from = GameObject::Create("From", &canvas->transform());
    GameObject* to = GameObject::Create("To", &canvas->transform());
    to->transform().setLocalPosition(engine::Vector3(100, 300, 0));
    GameObject* go = GameObject::Create("Fly", &canvas->transform());
    auto* fly = go->AddComponent<FlyIconAnim>();
    fly->ImgClone = tpl->GetComponent<engine::Image>();
    fly->posStart = from;
    fly->posEnd = to;
    fly->Count = 2.5f;
    int done = 0;
    size_t landedAtDone = 0;
    fly->Complete = [&] {
        // Counted inside the callback, because a count taken later would hide a completion that
        // came before the last icon landed.
        ++done;
        landedAtDone = static_cast<size_t>(std::count_if(fly->icons().begin(), fly->icons().end(), [](const FlyIconData& d) { return d.flyUpComplete; }));
    };
    // A fixed seed gives the same flight on each run.
    engine::Random::Seed(3);
    fly->Play();
    EXPECT_EQ(fly->icons().size(), 3u) << "2.5 icons round up to 3";
    StepSeconds(0.3f);  // fading in (1/3 s)
    EXPECT_EQ(done, 0);
    // The icons land one after another; the flight is over when the last one has.
    std::vector<size_t> landed;
    // The limit of 240 frames turns a flight that never completes into a failed check on done
    // instead of an endless loop.
    for (int frame = 0; frame < 60 * 4 && done == 0; ++frame) {
        const size_t n = static_cast<size_t>(std::count_if(fly->icons().begin(), fly->icons().end(), [](const FlyIconData& d) { return d.flyUpComplete; }));
        // Only changes are recorded, before each step. If all three icons landed in the very frame
        // that completes, the list would hold just 0 and the size check below would fail.
        if (landed.empty() || landed.back() != n) landed.push_back(n);
        Step();
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(landedAtDone, 3u) << "done before every icon had landed";
    EXPECT_GE(landed.size(), 2u) << "the icons should land at different moments";
    StepSeconds(2.0f);
    EXPECT_EQ(done, 1) << "once per play";
    EXPECT_FALSE(fly->flying());

    // Without an icon template there is nothing to wait for.
    fly->ImgClone.Reset();
    // The counter goes on from 1, so 2 below means exactly one more call.
    fly->Complete = [&] { ++done; };
    fly->Play();
    StepSeconds(0.5f);
    EXPECT_EQ(done, 2);
}

TEST_F(SmallPanelsTest, AlphaFadeWaitsItsDelayOnTheFirstPlayOnly) {
    GameObject* go = GameObject::Create("Group");
    auto* g = go->AddComponent<engine::CanvasGroup>();
    auto* fade = go->AddComponent<tolvane::TweenCanvasAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->during = 0.5f;
    fade->delay = 1.0f;
    fade->canvasGroup = g;
    fade->Reset();
    EXPECT_FALSE(g->blocksRaycasts) << "a group at alpha 0 lets touches through";
    fade->Play();
    StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(g->alpha, 0) << "still waiting";
    // 1.6 s have now passed, just over the 1.0 s delay plus the 0.5 s fade.
    StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(g->alpha, 1);
    EXPECT_TRUE(g->blocksRaycasts);
    fade->PlayReverse();
    // Half of the 0.5 s fade. Had the delay applied again, alpha would still be 1 and the upper
    // bound would fail.
    StepSeconds(0.25f);
    EXPECT_GT(g->alpha, 0.3f) << "no delay the second time";
    EXPECT_LT(g->alpha, 0.7f);
}

}  // namespace
