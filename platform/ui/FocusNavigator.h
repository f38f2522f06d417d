// The focus ring: keyboard and pad players walk the touchable buttons of the topmost panel or
// screen and press the one the ring is on.
#pragma once

#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Button;

/// A part of a screen that the focus enters as a whole and then walks inside itself, such as a grid
/// of cells on the field. Screen pixels, origin bottom left, y up.
class FocusRegion {
public:
    virtual ~FocusRegion() = default;
    /// It can take the focus now (shown, and nothing in front of it).
    virtual bool FocusAvailable() = 0;
    /// Its whole rectangle on the screen, for arriving from outside.
    virtual Rect FocusArea() = 0;
    /// The point inside it the focus would reach going `direction` from `from` (outside it, or on
    /// something it covers); false when nothing of it lies that way. By default the point of its
    /// area nearest to `from`.
    virtual bool FocusStopToward(Vector2 from, Vector2 direction, Vector2& at);
    /// The focus arrives, at or near screen point `at`.
    virtual void FocusEnter(Vector2 at) = 0;
    /// The focus leaves it (to a button, or the screen changed).
    virtual void FocusLeave() = 0;
    /// A direction pressed (unit: up is (0, 1)); false when nothing lies further that way inside,
    /// and the focus goes on to the nearest button in that direction.
    virtual bool FocusMove(Vector2 direction) = 0;
    /// Enter (a pad's A) on it.
    virtual void FocusSubmit() = 0;
    /// Where the ring is drawn now.
    virtual Rect FocusRect() = 0;
};

/// The ring shows from the first moving key (arrows, Tab, Enter; a pad) and hides at the first
/// touch or click. A first Enter after a touch that finds the ring on a main button which came since
/// (a panel opened) also presses it; on what was there at the touch it only shows the ring. It stays on a button a finger could press right now: when a panel opens over it
/// or its button goes, it moves to the new topmost screen's main button, else its largest button.
/// An arrow moves to the nearest button that way; Tab and Shift-Tab walk them in reading order;
/// Enter presses (as a finger's click: a button that is not interactable does nothing).
class FocusNavigator {
public:
    /// Canvas units the ring stands out around its button.
    static constexpr float kMargin = 8.0f;

    /// Reads this frame's keys and moves or presses (the input step runs it once a frame).
    static void Step();
    /// The ring shows.
    static bool active();
    /// The button the ring is on (nullptr: none, or a region has it).
    static Button* focused();
    /// The region the ring is in, or nullptr.
    static FocusRegion* focusedRegion();
    /// Where the focus is on the screen (empty without one).
    static Rect focusRect();
    /// Presses what the ring is on; false when the ring does not show or is on nothing.
    static bool Submit();
    /// Moves the ring as an arrow would; false when it did not move.
    static bool Move(Vector2 direction);

    static void AddRegion(FocusRegion* region);
    static void RemoveRegion(FocusRegion* region);
    /// Hides the ring and forgets the focus (tests).
    static void Reset();
};

}  // namespace engine
