// Tweens and sequences on the fixed 1/60 s clock: times of callbacks, loops, clocks and kill rules.
#include "foundation/ObjectPool.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

// Starts tweens and sequences, moves the clock with Step, and compares values and callback times
// with ones worked out by hand. A frame lasts 1/60 s, so 15 frames are a quarter of a second and
// 30 are half. TweenManager holds the running tweens and is shared, which is why tests look at
// ActiveCount, or call Clear before going on with new tweens. Many callbacks capture locals by
// reference, so those tweens must not be stepped after the locals are gone.
class TweenTest : public fmtest::EngineTest {
protected:
    /// Frames stepped so far in this test.
    int64_t Frame() const { return Time::frameCount(); }
};

TEST_F(TweenTest, SequenceCallsBackInOrderAtItsTimes) {
    GameObject* go = GameObject::Create("Mover");
    std::vector<std::pair<std::string, int64_t>> calls;
    // Makes a callback that stores its label and the frame it ran in. It refers to calls, which
    // therefore has to outlive the sequence.
    auto note = [&](const char* what) { return [&calls, what, this] { calls.emplace_back(what, Frame()); }; };
    auto s = Sequence::Create();
    // Join starts the delay together with the move, and InsertCallback takes a time from the start
    // of the sequence; neither adds to the length. What counts is the move of 0.5 s plus the
    // interval of 0.25 s, which makes 0.75 s.
    s->AppendCallback(note("first"))
        ->Append(tw::LocalMoveBy(&go->transform(), {60, 0, 0}, 0.5f)->SetEase(Ease::Linear)->OnComplete(note("moved")))
        ->Join(tw::Delay(0.25f, note("half")))
        ->InsertCallback(0.1f, note("at 0.1"))
        ->AppendCallback(note("after move"))
        ->AppendInterval(0.25f);
    s->OnStart(note("start"))->OnComplete(note("complete"));
    EXPECT_NEAR(s->Duration(), 0.75f, 1e-6f);

    Step(15);  // 0.25 s
    // 15 frames are 0.25 s of a 0.5 s move, so x is at 30 of 60.
    EXPECT_NEAR(go->transform().localPosition().x, 30.0f, 1e-3f) << "linear move halfway";
    Step(60);
    // Frame numbers are the times multiplied by 60: 0.1 s is frame 6, 0.25 s is 15 and 0.75 s is
    // 45. Callbacks at time 0 run in the first step, frame 1. At frame 30 the move's own
    // completion comes before the callback appended after it.
    const std::vector<std::pair<std::string, int64_t>> want = {
        {"start", 1}, {"first", 1}, {"at 0.1", 6}, {"half", 15}, {"moved", 30}, {"after move", 30}, {"complete", 45}};
    EXPECT_EQ(calls, want);
    EXPECT_NEAR(go->transform().localPosition().x, 60.0f, 1e-4f);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, OneLongStepStillVisitsEveryBoundaryInTimeOrder) {
    std::vector<std::string> calls;
    float v = 0;
    auto s = Sequence::Create();
    // Writing v into the text proves that the tween had set its final value before its completion
    // callback ran.
    s->Append(tw::Float([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f)->OnComplete([&] { calls.push_back("tween end " + std::to_string(v)); }))
        ->InsertCallback(0.1f, [&] { calls.push_back("mid " + std::to_string(v > 0 && v < 1)); })
        ->AppendCallback([&] { calls.push_back("end"); });
    // A single update of 1 s passes over the whole 0.2 s sequence. "mid 1" needs v strictly
    // between 0 and 1 at 0.1 s, so the tween has to be brought to that moment before the callback
    // runs; a jump straight to the end would give "mid 0".
    TweenManager::Update(1.0, 1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"mid 1", "tween end 1.000000", "end"}));
    EXPECT_TRUE(s->IsComplete());
}

TEST_F(TweenTest, YoyoRestartAndEndlessLoops) {
    // Each case runs a linear tween from 0 to 10 that takes 1 s a loop, and gives the time to look
    // at and the value due then. Yoyo at 1.25 s is a quarter into the way back: 10 - 2.5 = 7.5.
    // Incremental at 1.5 s has 10 from the first loop and 5 from the second.
    struct Case {
        const char* what;
        int loops;
        LoopType type;
        float at;
        float want;
        bool complete;
    } cases[] = {
        {"yoyo goes back on the second loop", 3, LoopType::Yoyo, 1.25f, 7.5f, false},
        {"yoyo third loop forward again", 3, LoopType::Yoyo, 2.5f, 5.0f, false},
        {"yoyo of three loops ends at the end", 3, LoopType::Yoyo, 4.0f, 10.0f, true},
        {"yoyo of two loops ends at the start", 2, LoopType::Yoyo, 4.0f, 0.0f, true},
        {"restart starts over", 2, LoopType::Restart, 1.25f, 2.5f, false},
        {"restart ends at the end", 2, LoopType::Restart, 3.0f, 10.0f, true},
        {"endless restart goes on", -1, LoopType::Restart, 10.25f, 2.5f, false},
        {"incremental continues from the end", 2, LoopType::Incremental, 1.5f, 15.0f, false},
    };
    for (const auto& c : cases) {
        // Some cases leave their tween unfinished, and it refers to the v and steps of a loop pass
        // that is over. Clearing before the next Step keeps it from writing there.
        TweenManager::Clear();
        float v = 0;
        int steps = 0;
        auto t = tw::Float([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)->SetEase(Ease::Linear)->SetLoops(c.loops, c.type)->OnStepComplete([&] { ++steps; });
        // Adding 0.5 rounds to the nearest frame, so a product slightly below a whole number does
        // not lose one.
        Step(static_cast<int>(c.at * 60.0f + 0.5f));
        EXPECT_NEAR(v, c.want, 1e-3f) << c.what;
        EXPECT_EQ(t->IsComplete(), c.complete) << c.what;
    }
}

TEST_F(TweenTest, RestartLoopOfASequencePutsValuesBackAndCallsAgain) {
    GameObject* go = GameObject::Create("Hand");
    int presses = 0;
    auto s = Sequence::Create();
    s->AppendCallback([&] { ++presses; })
        ->Append(tw::LocalMove(&go->transform(), {100, 0, 0}, 0.5f)->SetEase(Ease::Linear))
        ->Append(tw::LocalMoveY(&go->transform(), 50, 0.5f)->SetEase(Ease::Linear))
        ->AppendInterval(0.5f);
    // A round lasts 1.5 s: two moves and a pause of 0.5 s each. The 75 frames end in the pause,
    // and 30 more end 0.25 s into the second round.
    s->SetLoops(-1);
    Step(75);  // 1.25 s: in the pause after both moves
    EXPECT_NEAR(go->transform().localPosition().x, 100, 1e-3f);
    EXPECT_NEAR(go->transform().localPosition().y, 50, 1e-3f);
    Step(30);  // 1.75 s: the second loop, a quarter into the first move, from the old start
    EXPECT_NEAR(go->transform().localPosition().x, 50, 1e-3f);
    // The second move has not begun again in this round, so y is 0 only because the restart put
    // back the values of every nested tween.
    EXPECT_NEAR(go->transform().localPosition().y, 0, 1e-3f);
    // The callback at the start of the sequence runs once in each round.
    EXPECT_EQ(presses, 2);
}

TEST_F(TweenTest, CompletionThatRestartsKeepsTheSequenceRunning) {
    GameObject* go = GameObject::Create("Guide");
    int loops = 0;
    SequencePtr s = Sequence::Create();
    s->AppendInterval(0.2f)->Append(tw::LocalMoveX(&go->transform(), 30, 0.3f)->SetEase(Ease::Linear));
    s->OnComplete([&] {
        ++loops;
        // Called from inside the sequence's own completion, so whoever runs it must not drop it as
        // finished after the callback returns.
        s->Restart();
    });
    // 120 frames hold exactly four rounds of 30.
    Step(60 * 2);  // 0.5 s a round
    EXPECT_EQ(loops, 4);
    EXPECT_TRUE(s->IsPlaying());
    Step(18);  // 0.3 s into the fifth round: 0.1 s into the move
    // The interval uses up 0.2 s, and 0.1 s of the 0.3 s move gives a third of 30.
    EXPECT_NEAR(go->transform().localPosition().x, 10, 1e-3f);
    s->Kill();  // the sequence and its callback hold each other; killing ends it
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    GameObject* go = GameObject::Create("Panel");
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0;
    float gameValue = 0;
    tw::Fade(group, 1.0f, 0.5f)->SetEase(Ease::Linear)->SetRealTime();
    tw::Float([&] { return gameValue; }, [&](float x) { gameValue = x; }, 1.0f, 0.5f)->SetEase(Ease::Linear);
    // Set before the first Step, so the game-time tween has made no progress at all while the
    // real-time one runs.
    Time::setTimeScale(0);
    Step(15);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    EXPECT_EQ(gameValue, 0.0f) << "game-time tweens stand still at time scale 0";
    Time::setTimeScale(1);
    Step(15);
    // The fade has now had 30 frames and is finished. The other tween counts only the 15 frames
    // since the time scale went back to 1, so it is halfway.
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(gameValue, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectStopsWithoutTouchingIt) {
    GameObject* go = GameObject::Create("Doomed");
    auto* img = go->AddComponent<Image>();
    bool completed = false, updatedAfter = false, destroyed = false;
    // Each update copies the destroyed flag, which is set only once the object is gone.
    // updatedAfter can therefore turn true only if the tween still runs after that.
    tw::Fade(img, 0.0f, 1.0f)->OnComplete([&] { completed = true; })->OnUpdate([&] { updatedAfter = destroyed; });
    tw::Scale(&go->transform(), 2.0f, 1.0f);
    // A sequence living on: its own callback still runs after the nested tween's object is gone.
    bool seqEnd = false;
    auto s = Sequence::Create();
    // The object goes away about 11 frames into a move of 30, so the sequence has to get past the
    // lost tween and reach its callback.
    s->Append(tw::LocalMoveX(&go->transform(), 5, 0.5f))->AppendCallback([&] { seqEnd = true; });
    Step(10);
    GameObject::Destroy(go);
    Step(1);  // destroyed at the end of this frame
    destroyed = true;
    Step(60);  // ASan would report any write to the freed object
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updatedAfter);
    EXPECT_TRUE(seqEnd);
    // Counts the scale tween as well, which has no callback that could give it away.
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetTreeAndIdAndCompleteOnKill) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", &root->transform());
    GameObject* other = GameObject::Create("Other");
    auto a = tw::LocalMoveX(&child->transform(), 10, 1);
    auto b = tw::Scale(&other->transform(), 3, 1)->SetId("pulse");
    // After one frame the scale is still close to 1, so the 3 found below can only come from the
    // kill.
    Step(1);
    EXPECT_EQ(TweenManager::Kill(root), 0) << "a plain kill looks at the object itself only";
    // The same object as before, but now its children are searched too, and the tween on the
    // child's transform is the one counted.
    EXPECT_EQ(TweenManager::KillTree(root), 1);
    EXPECT_FALSE(a->IsActive());
    // The second argument asks for the end value to be applied before the tween is removed.
    EXPECT_EQ(TweenManager::Kill("pulse", true), 1);
    EXPECT_NEAR(other->transform().localScale().x, 3.0f, 1e-5f) << "killed with complete jumps to the end";
}

TEST_F(TweenTest, APooledObjectLosesItsTweensWhenItGoesBack) {
    GameObject* prefab = GameObject::Create("Label");
    prefab->SetActive(false);
    GameObject* label = tolvane::ObjectPool::GetObject(prefab);
    ASSERT_NE(label, nullptr);
    bool completed = false;
    tw::LocalMoveY(&label->transform(), 50, 1.0f)->OnComplete([&] { completed = true; });
    // Parented after the label came out of the pool, so giving the label back has to end tweens on
    // its children as well as its own.
    GameObject* inner = GameObject::Create("Icon", &label->transform());
    tw::Scale(&inner->transform(), 0.0f, 1.0f);
    Step(30);
    // The move is halfway here. The position must stay the same through the 60 frames after the
    // return, enough for the move to have finished.
    const Vector3 parked = label->transform().localPosition();
    tolvane::ObjectPool::Destroy(label);
    Step(60);
    EXPECT_EQ(label->transform().localPosition(), parked);
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    // Handed out again, it is still and can take new tweens.
    GameObject* again = tolvane::ObjectPool::GetObject(prefab);
    // The pool hands out the very same object, so a tween left on it would go on moving what is
    // now a label in use.
    EXPECT_EQ(again, label);
}

TEST_F(TweenTest, RotationsTakeTheShortWayOrSpinByTheirAngle) {
    GameObject* coin = GameObject::Create("Coin");
    coin->transform().setLocalEulerAngles({0, 0, 350});
    tw::LocalRotate(&coin->transform(), {0, 0, 10}, 1.0f)->SetEase(Ease::Linear);
    Step(30);
    // The short way is 20 degrees forward, and half of that takes 350 to 360, which is 0.
    EXPECT_NEAR(coin->transform().localEulerAngles().z, 0.0f, 0.05f) << "350 to 10 passes 0, not 180";
    // The coin's tween is only halfway and would otherwise run on beside the wheel's.
    TweenManager::Clear();
    GameObject* wheel = GameObject::Create("Wheel");
    // RotateBy adds an angle. Taken as a target, 360 degrees would equal the starting rotation and
    // the wheel would stand still.
    tw::RotateBy(&wheel->transform(), {0, 0, 360}, 1.0f)->SetEase(Ease::Linear)->SetLoops(-1);
    // Five full turns and 15 frames more, a quarter of the sixth: 90 degrees.
    Step(60 * 5 + 15);
    EXPECT_NEAR(wheel->transform().localEulerAngles().z, 90.0f, 0.05f);
}

TEST_F(TweenTest, TextsCountUpAndTypeOver) {
    GameObject* go = GameObject::Create("Gold");
    auto* t = go->AddComponent<Text>();
    tw::Count(t, 0, 1200, 1.0f)->SetEase(Ease::Linear);
    Step(30);
    EXPECT_EQ(t->text, "600");
    Step(30);
    EXPECT_EQ(t->text, "1200");
    // The count ended in the step before, so nothing writes over this text while the next tween
    // waits.
    t->text = "1";
    // The delay comes on top of the duration: 30 frames of waiting, then 60 of writing. The units
    // are the two tags and the characters 4, 8, 0 and 0, six together, so halfway ends right after
    // the closing tag and no tag is ever shown in part.
    tw::Type(t, "<b>4</b>800", 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);
    Step(30);
    EXPECT_EQ(t->text, "1") << "still in its delay";
    Step(30);
    EXPECT_EQ(t->text, "<b>4</b>") << "three of six units written, a tag counts as one";
    Step(30);
    EXPECT_EQ(t->text, "<b>4</b>800");
}

}  // namespace
