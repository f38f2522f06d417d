// A canvas-group fade on real time (so it runs while the game is paused), with a one-time start delay.
#pragma once

#include "foundation/RealTimeRamp.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Canvas.h"

namespace tolvane {

/// Drives the alpha of a canvas group from `from` to `to` over `during` seconds of real time along
/// a straight ramp. The group blocks touches exactly while its alpha is not 0.
class TweenCanvasAlpha : public engine::Behaviour {
    ENGINE_COMPONENT(TweenCanvasAlpha)
public:
    float from = 1.0f;
    float to = 1.0f;
    float during = 0.0f;
    /// Seconds of real time waited on the first play only.
    float delay = 0.0f;
    bool playOnAwake = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    static void Fields(engine::FieldList<TweenCanvasAlpha>& f) {
        f.Add("from", &TweenCanvasAlpha::from, "alpha at the start")
            .Add("to", &TweenCanvasAlpha::to, "alpha at the end")
            .Add("during", &TweenCanvasAlpha::during, "length of the fade, real seconds")
            .Add("delay", &TweenCanvasAlpha::delay, "wait before the first fade, real seconds")
            .Add("playOnAwake", &TweenCanvasAlpha::playOnAwake, "starts when created")
            .Add("canvasGroup", &TweenCanvasAlpha::canvasGroup, "the group faded (default: the object's own)");
    }

    TweenCanvasAlpha() = default;

    void Play();
    void PlayReverse();
    /// Stops; alpha back to `from`.
    void Reset();
    /// The group blocks touches exactly while its alpha is not 0.
    void ModifyRayCast();
    bool running() const { return mRamp.running(); }
    /// The curve: a straight ramp from (0, 0) to (1, 1).
    static float Curve(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::CanvasGroup* Group();
    RealTimeRamp mRamp;
};

}  // namespace tolvane
