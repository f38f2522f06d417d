/*
 * Turns the real time elapsed since Start into a progress value that the owner polls through
 * Advance.
 */
#include "foundation/RealTimeRamp.h"

#include "platform/Time.h"

#include <algorithm>

namespace tolvane {

void RealTimeRamp::Start(bool reverse) {
    mRunning = true;
    mReverse = reverse;
    mStart = engine::Time::realtimeSinceStartup();
}

std::optional<float> RealTimeRamp::Advance(float& delay, float during) {
    if (!mRunning || during <= 0) return std::nullopt;
    const float now = engine::Time::realtimeSinceStartup();
    if (delay > 0) {
        if (now - mStart <= delay) return std::nullopt;
        mStart = now;
        delay = 0;
    }
    // With during 2, a reading 0.5 seconds after mStart gives 0.25, or 0.75 in reverse.
    const float k = std::min(1.0f, (now - mStart) / during);
    if (k >= 1) mRunning = false;
    return mReverse ? 1 - k : k;
}

}  // namespace tolvane
