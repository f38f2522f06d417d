// A scale tween on real time with a one-time start delay, played forward or back.
#pragma once

#include "foundation/RealTimeRamp.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

namespace tolvane {

/// From `from` to `to` (or back) over `during` seconds of real time, so it also runs while paused.
class TweenScale : public engine::Behaviour {
    ENGINE_COMPONENT(TweenScale)
public:
    engine::Vector3 from{1, 1, 1};
    engine::Vector3 to{1, 1, 1};
    float during = 0;
    bool playOnAwake = false;
    /// Real seconds waited on the first play only.
    float delay = 0;

    static void Fields(engine::FieldList<TweenScale>& f) {
        f.Add("from", &TweenScale::from, "scale at the start")
            .Add("to", &TweenScale::to, "scale at the end")
            .Add("during", &TweenScale::during, "length, real seconds")
            .Add("playOnAwake", &TweenScale::playOnAwake, "starts when created")
            .Add("delay", &TweenScale::delay, "wait before the first play, real seconds");
    }

    TweenScale() = default;
    TweenScale(const TweenScale& o) : Behaviour(o), from(o.from), to(o.to), during(o.during), playOnAwake(o.playOnAwake), delay(o.delay) {}

    void Play();
    void PlayReverse();
    bool running() const { return mRamp.running(); }

protected:
    void Awake() override;
    void Update() override;

private:
    RealTimeRamp mRamp;
};

}  // namespace tolvane
