// Touch input: the touches of this frame from the touch screen, the mouse (finger 0) or a script.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions are screen pixels, origin bottom left, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    /// Movement since the previous frame, pixels.
    Vector2 deltaPosition{0, 0};
    /// Real seconds since the previous frame.
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

/// Keys the game reads. Escape is "back"; Space presses the screen's main button; M mutes; F3 shows
/// the frame statistics; F11 (or Alt+Enter) toggles full screen; F12 writes a screenshot.
/// The moving keys come from the keyboard and from game pads alike: the arrows (a pad's D-pad or
/// left stick) and Tab / Shift-Tab move the focus, Enter (a pad's A) presses the focused button,
/// the shoulder keys (PageUp / PageDown, a pad's shoulder buttons) switch tabs, Start (a pad's
/// Start) pauses; a pad's B is Escape.
enum class KeyCode { Escape, Space, M, F3, F5, F11, F12, Up, Down, Left, Right, Tab, ShiftTab, Enter, ShoulderLeft, ShoulderRight, Start };

/// A frame's touches change only at the start of the frame (FramePhase::Input): a finger put down
/// shows as Began for exactly one frame, then Moved or Stationary, and Ended (or Canceled) for one
/// frame after it is lifted. A press and a release within one frame are spread over two frames.
///
/// A scene change ends the gestures of the old scene: presses still waiting to be read are dropped,
/// and so is a press that follows a release in the old scene by less than the double-click time
/// (the second click of a double click that loaded the scene), so it cannot press what the new
/// scene shows under the pointer.
class Input {
public:
    /// Real seconds within which a second press continues a double click.
    static constexpr double kDoubleClickSeconds = 0.4;

    static int touchCount() { return static_cast<int>(sTouches.size()); }
    /// Touch i of this frame (0 <= i < touchCount()); a default touch with phase Canceled otherwise.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches() { return sTouches; }
    /// True in the frame the key went down. Escape is the "back" key (Android's back button too).
    static bool GetKeyDown(KeyCode key);
    static bool backPressed() { return GetKeyDown(KeyCode::Escape); }
    /// Mouse-wheel turns this frame: positive is away from the user (up), negative towards.
    static float scrollDelta() { return sScrollDelta; }
    static void FeedScroll(float turns) { sPendingScroll += turns; }
    /// Last known pointer position (the mouse, or the last touch), pixels.
    static Vector2 mousePosition() { return sPointer; }
    /// Finger 0 held / pressed this frame / released this frame (button 0: the left mouse button).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Sources feed events; they take effect at the next BeginFrame.
    enum class PointerEvent { Down, Move, Up, Cancel };
    static void FeedPointer(PointerEvent kind, int fingerId, Vector2 position);
    static void FeedKeyDown(KeyCode key);
    /// Small finger id for a device's finger id: 1, 2, ... (0 is the mouse). `release` frees it.
    static int FingerIdFor(int64_t deviceFinger, bool release = false);

    /// Adds the input frame hook (idempotent): the pads' repeats (Gamepad), BeginFrame, then the
    /// interface's event step, the back key's handlers (BackKey) and the focus ring's moves
    /// (FocusNavigator); the window's events were read before, at the top of the pass. Renderer::Init calls it; headless programs and tests call it themselves.
    static void Install();
    /// Builds this frame's touches from the fed and scripted events.
    static void BeginFrame();
    /// Forgets touches, pending events and scripts (tests).
    static void Reset();

private:
    struct Raw {
        PointerEvent kind;
        int finger;
        Vector2 pos;
    };
    friend class ScriptedInput;
    static inline std::vector<Touch> sTouches;
    static inline std::vector<Raw> sPending;
    static inline std::vector<KeyCode> sPendingKeys, sKeysDown;
    static inline Vector2 sPointer{0, 0};
    static inline double sLastRelease = -1;       // real time of the latest release
    static inline double sReleaseBeforeScene = -1; // ... as it was when the scene last changed
    static void OnSceneChanged();
    static inline float sScrollDelta = 0, sPendingScroll = 0;
};

/// Touches played back frame by frame, for tests and the autoplay. Each call appends to a timeline
/// that starts at the next frame: Press(p) at the next free frame, then Drag over n frames, then
/// Release; Wait(n) leaves n frames without events. Several fingers may be scripted by id.
class ScriptedInput {
public:
    /// Finger down at a screen point.
    static void Press(Vector2 position, int fingerId = 0);
    /// Moves the finger in n equal steps, one per frame, ending at `to`.
    static void Drag(Vector2 to, int frames = 1, int fingerId = 0);
    /// Finger up where it is.
    static void Release(int fingerId = 0);
    /// Press, then release on the following frame.
    static void Tap(Vector2 position, int fingerId = 0);
    /// The touch is lost (the system took it).
    static void Cancel(int fingerId = 0);
    static void Wait(int frames);
    /// The back key.
    static void Back();
    /// A key pressed in the next free frame (the back key is Key(KeyCode::Escape)).
    static void Key(KeyCode key);
    /// Frames of script not yet played.
    static int pendingFrames() { return static_cast<int>(sFrames.size()); }
    static void Clear();

private:
    friend class Input;
    struct Step {
        bool key = false;
        KeyCode code = KeyCode::Escape;
        Input::Raw raw{};
    };
    static std::vector<Step>& FrameAt(size_t index);
    static void PopFrame(std::vector<Input::Raw>& out, std::vector<KeyCode>& keys);
    static inline std::deque<std::vector<Step>> sFrames;
    static inline size_t sCursor = 0;  // next free frame, counted from the next frame
    static inline std::vector<std::pair<int, Vector2>> sLastPos;
};

}  // namespace engine
