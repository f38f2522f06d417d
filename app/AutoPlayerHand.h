// The auto player's finger: taps and drags on screen points, played through the real touch input.
#pragma once

#include "platform/Math.h"

#include <string>
#include <vector>

/// One gesture, as asked for.
struct AutoPlayerGesture {
    enum class Kind { Tap, Drag };
    Kind kind = Kind::Tap;
    /// What the finger aims at, for the log and the tests ("tap BuyBtn", "drag cell 7 > cell 2").
    std::string what;
    engine::Vector2 from{0, 0}, to{0, 0};
    /// The tapped button's whole path, when it was a button.
    std::string target;
};

/// Live, a gesture is scripted on the touch input frame by frame (the same path a mouse or finger
/// takes), followed by a pause in which the screen answers; the hand is busy until both are over.
/// Not live (tests), gestures are only recorded.
class AutoPlayerHand {
public:
    /// Frames the finger rests after a gesture before the next may start.
    static constexpr int kSettleFrames = 12;
    /// Frames a drag takes from press to release.
    static constexpr int kDragFrames = 14;

    explicit AutoPlayerHand(bool live = true) : mLive(live) {}

    void Tap(engine::Vector2 at, std::string what, std::string target = {});
    void Drag(engine::Vector2 from, engine::Vector2 to, std::string what);
    /// Waits this many frames without touching (nothing recorded).
    void Rest(int frames);
    bool busy() const;

    const std::vector<AutoPlayerGesture>& gestures() const { return mGestures; }

private:
    bool mLive;
    std::vector<AutoPlayerGesture> mGestures;
};
