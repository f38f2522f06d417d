/*
 * Turns a displayed object at a speed kept between steps: touches change the speed, and without
 * one it drifts towards the idle turn. The speed changes by fixed amounts per step, while the
 * angle turned scales with dt.
 */
#include "battle/TouchHelp.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"

#include <algorithm>

using engine::Input;
using engine::TouchPhase;

void TouchHelp::Update() { Step(engine::Time::deltaTime()); }

void TouchHelp::Turn(float dt) {
    auto& t = transform();
    // Multiplying from the left turns about the world's axis, not the object's own tilted one.
    t.setRotation(engine::Quat::Euler(0, -tempSpeed * dt, 0) * t.rotation());
}

void TouchHelp::Step(float dt) {
    if (!canRotate) return;
    if (Input::touchCount() > 0) {
        const engine::Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            if (touch.deltaPosition.x > 0) {
                touchDiversion = -1;
                tempSpeed = tempSpeed < maxSpeed ? tempSpeed + 10 : maxSpeed;
            } else if (touch.deltaPosition.x < 0) {
                touchDiversion = 1;
                tempSpeed = tempSpeed > -maxSpeed ? tempSpeed - 10 : -maxSpeed;
            }
            Turn(dt);
        } else if (touch.phase == TouchPhase::Stationary) {
            if (tempSpeed > 0) tempSpeed = std::max(0.0f, tempSpeed - 1);
            else if (tempSpeed < 0) tempSpeed = std::min(0.0f, tempSpeed + 1);
            Turn(dt);
        }
        return;
    }
    // Before any swipe the idle turn has the same sign as after a rightward one. The min and max
    // below stop the drift at the target: 7.5 becomes 8, not 8.5.
    const float target = touchDiversion == 1 ? -autoroatationSpeed : autoroatationSpeed;
    if (tempSpeed < target) tempSpeed = std::min(target, tempSpeed + 1);
    else if (tempSpeed > target) tempSpeed = std::max(target, tempSpeed - 1);
    Turn(dt);
}
