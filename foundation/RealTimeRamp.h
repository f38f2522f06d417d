// The clock of the interface tweens: a 0 -> 1 ramp over real seconds, so it also runs while the game is paused.
#pragma once

#include <optional>

namespace tolvane {

/// Played forward or back, with a start delay that is waited once.
class RealTimeRamp {
public:
    /// (Re)starts from the present moment.
    void Start(bool reverse);
    void Stop() { mRunning = false; }
    bool running() const { return mRunning; }

    /// The progress of a running ramp, 0 at the start and 1 at the end of a forward play (a reverse
    /// play goes from 1 to 0); nothing while stopped, with no length, or while `delay` is still being
    /// waited (it is set to 0 once waited, and the ramp starts then). Stops itself at its end.
    std::optional<float> Advance(float& delay, float during);

private:
    bool mRunning = false;
    bool mReverse = false;
    float mStart = 0;
};

}  // namespace tolvane
