// The first-session hints of the battle screen: buy, merge, battle, camp; one at a time, each once.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>

namespace engine {
class Canvas;
}

/// Walks a new player through the battle screen: tap Buy, drag one of two equal squads onto the
/// other, tap Battle, open the camp (from the second stage on). The due hint is the first one not yet
/// followed whose target the screen offers; while something covers its target (a panel in front of
/// it) the hint waits, so a panel never cancels it. Following a hint marks it in the save, so each is
/// shown until it is followed and never again.
class BattleGuide {
public:
    enum Step : int { Buy = 0, Merge, Battle, Camp, StepCount };
    static constexpr const char* kPath = "Prefabs/UI/GuideCanvas";
    /// The name of the guide while it is on screen.
    static constexpr const char* kObjectName = "BattleGuide";
    /// Real seconds a target must stay uncovered before its hint shows (panels pop in and out).
    static constexpr float kSettleSeconds = 0.3f;

    /// One step's target this frame.
    struct Target {
        enum State { Absent, Covered, Clear };
        State state = Absent;
        /// Screen points, pixels: where the finger goes down and where it lifts (the same for a tap).
        engine::Vector2 from{0, 0}, to{0, 0};
        static Target Tap(engine::Vector2 at, bool clear) { return {clear ? Clear : Covered, at, at}; }
        static Target Drag(engine::Vector2 a, engine::Vector2 b, bool clear) { return {clear ? Clear : Covered, a, b}; }
    };
    using Targets = std::array<Target, StepCount>;

    static bool Seen(int32_t mask, Step s) { return (mask >> s) & 1; }
    /// The first step not seen whose target is offered (covered or clear); StepCount when none.
    static Step Due(int32_t seen, const Targets& targets);

    /// Once a frame: shows, moves or takes away the guide. `canvas` converts screen points.
    void Update(const Targets& targets, const engine::Canvas* canvas);
    /// The player did what step `s` asks: marked and saved; its hint goes.
    void Done(Step s);
    /// Takes the guide away (it comes back when its step is due and clear again).
    void Hide();
    /// The step whose hint is on screen; StepCount for none.
    Step shown() const;

private:
    engine::Ref<engine::GameObject> mGuide;
    Step mShown = StepCount;
    Target mShownAt;
    Step mWaiting = StepCount;
    double mClearSince = 0;
};
