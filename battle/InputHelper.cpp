/*
 * Answers the touch questions of the placement gestures straight from the platform's touch list
 * and keeps no state. The two press tests look through every touch, while position, movement and
 * the interface test read touch 0 and fall back to zero or false when the list is empty.
 */
#include "battle/InputHelper.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

namespace {
// A touch in its ended or cancelled phase does not count as down.
bool Down(TouchPhase p) { return p == TouchPhase::Began || p == TouchPhase::Moved || p == TouchPhase::Stationary; }
}  // namespace

bool InputHelper::IsPressed() {
    for (const auto& t : Input::touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

bool InputHelper::IsPress() {
    for (const auto& t : Input::touches())
        if (Down(t.phase)) return true;
    return false;
}

Vector3 InputHelper::TouchPos() {
    if (Input::touchCount() == 0) return Vector3(0);
    const auto p = Input::GetTouch(0).position;
    return Vector3(p.x, p.y, 0);
}

Vector3 InputHelper::TouchDeltaPos() {
    if (Input::touchCount() == 0) return Vector3(0);
    const auto d = Input::GetTouch(0).deltaPosition;
    return Vector3(d.x, d.y, 0);
}

bool InputHelper::IsPointerOverUI() {
    if (Input::touchCount() == 0) return false;
    return engine::EventSystem::IsScreenPointOverUI(Input::GetTouch(0).position);
}
