// A swipe turntable for a model on display: a finger spins it, and it drifts back to a slow turn.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"

/// Each simulation step while canRotate: a finger moving right speeds the turn up by 10 degrees a
/// second (up to maxSpeed), moving left slows it down (down to −maxSpeed), a finger held still
/// brakes by 1; without a finger the speed drifts by 1 a step back to autoroatationSpeed, signed
/// by the last swipe. The object turns about the world's vertical axis by −tempSpeed × step time.
class TouchHelp : public engine::Behaviour {
    ENGINE_COMPONENT(TouchHelp)
public:
    float maxSpeed = 130.0f;
    float autoroatationSpeed = 8.0f;
    bool canRotate = true;
    float tempSpeed = 8.0f;
    /// −1 after a rightward swipe, 1 after a leftward one, 0 before any.
    int touchDiversion = 0;

    static void Fields(engine::FieldList<TouchHelp>& f) {
        f.Add("maxSpeed", &TouchHelp::maxSpeed, "fastest turn, degrees per second")
            .Add("autoroatationSpeed", &TouchHelp::autoroatationSpeed, "idle turn, degrees per second")
            .Add("canRotate", &TouchHelp::canRotate, "turning on");
    }

    TouchHelp() = default;
    TouchHelp(const TouchHelp& o) = default;

    /// One step of `dt` seconds (Update calls it with the frame's game time).
    void Step(float dt);

protected:
    void Awake() override { tempSpeed = autoroatationSpeed; }
    void Update() override;

private:
    void Turn(float dt);
};
