// The touch queries the placement gestures read: the first touch counts, positions are screen pixels.
#pragma once

#include "platform/Math.h"

/// Screen positions have their origin at the bottom left, y up (a touch low on the screen has a
/// small y).
class InputHelper {
public:
    /// Some touch is in its began phase this frame.
    static bool IsPressed();
    /// At least one touch is down (began, moved or stationary).
    static bool IsPress();
    /// The first touch's position (x, y, 0); zero without touches.
    static engine::Vector3 TouchPos();
    /// The first touch's movement since the last frame (x, y, 0); zero without touches.
    static engine::Vector3 TouchDeltaPos();
    /// The first touch of this frame is over an interface element. A touch lifted this frame still
    /// counts (its last position), so a drop can ask at the moment of release.
    static bool IsPointerOverUI();
};
