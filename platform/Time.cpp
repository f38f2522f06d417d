// Frame clocks.
#include "platform/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

static int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

SteadyClock::SteadyClock() : mLastNs(NowNs()) {}

double SteadyClock::NextDelta() {
    const int64_t now = NowNs();
    const double d = static_cast<double>(now - mLastNs) * 1e-9;
    mLastNs = now;
    return std::clamp(d, 0.0, 0.1);
}

void Time::Advance(double realDelta) {
    ++sFrame;
    sUnscaledDelta = realDelta;
    sRealtime += realDelta;
    sDelta = realDelta * sTimeScale;
    sTime += sDelta;
}

void Time::Reset() {
    sTime = sDelta = sUnscaledDelta = sRealtime = 0;
    sTimeScale = 1.0f;
    sFrame = 0;
}

}  // namespace engine
