// Frame clocks.
#include "platform/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

// Measures real seconds on the monotonic clock and adds them up as game time and real time.
// SteadyClock gives the time between two NextDelta calls. Time::Advance takes a frame's real
// delta, scales it, and adds both to the double sums and to the nanosecond counters. StartScene
// copies those counters as the zero point of the scene clocks.
static int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

SteadyClock::SteadyClock() : mLastNs(NowNs()) {}

double SteadyClock::NextDelta() {
    const int64_t now = NowNs();
    const double d = static_cast<double>(now - mLastNs) * 1e-9;
    mLastNs = now;
    return std::max(d, 0.0);
}

double SteadyClock::Elapsed() const { return std::max(static_cast<double>(NowNs() - mLastNs) * 1e-9, 0.0); }

void SteadyClock::Sleep(double seconds) {
#ifdef __EMSCRIPTEN__
    (void)seconds;  // a browser page never blocks: its animation frames pace the loop
#else
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9)));
#endif
}

void Time::Advance(double realDelta) {
    ++sFrame;
    sUnscaledDelta = realDelta;
    sRealtime += realDelta;
    sDelta = realDelta * sTimeScale;
    sTime += sDelta;
    sRealtimeNs += ToNs(realDelta);
    // Rounded after scaling: 0.02 s at time scale 0.5 adds 10000000 ns here, against 20000000 ns
    // of real time.
    sTimeNs += ToNs(sDelta);
}

int64_t Time::ToNs(double seconds) { return std::llround(seconds * 1e9); }

void Time::StartScene() {
    sSceneTimeNs = sTimeNs;
    sSceneRealtimeNs = sRealtimeNs;
}

void Time::Reset() {
    sTime = sDelta = sUnscaledDelta = sRealtime = 0;
    sTimeScale = 1.0f;
    sFrame = 0;
    sTimeNs = sRealtimeNs = sSceneTimeNs = sSceneRealtimeNs = 0;
}

}  // namespace engine
