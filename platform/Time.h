// Game time (scaled, stops at time scale 0), real time since start-up, and the frame clock.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

/// Source of real seconds between passes of the loop; the headless mode and tests use a fixed step.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    /// Real seconds elapsed since the previous call.
    virtual double NextDelta() = 0;
    /// Real seconds elapsed since the last NextDelta, without taking them.
    virtual double Elapsed() const { return 0; }
    /// Lets `seconds` of real time pass (the window's loop waiting for its next step).
    virtual void Sleep(double /*seconds*/) {}
};

/// Exactly `step` seconds per call (1/60 s by default); never waits.
class FixedClock final : public FrameClock {
public:
    explicit FixedClock(double step = 1.0 / 60.0) : mStep(step) {}
    double NextDelta() override { return mStep; }

private:
    double mStep;
};

/// The machine's monotonic clock. Long stalls are reported whole: the loop bounds its catch-up.
class SteadyClock final : public FrameClock {
public:
    SteadyClock();
    double NextDelta() override;
    double Elapsed() const override;
    void Sleep(double seconds) override;

private:
    int64_t mLastNs;
};

class Time {
public:
    /// Game time in seconds: the sum of scaled frame deltas.
    static float time() { return static_cast<float>(sTime); }
    static double timeAsDouble() { return sTime; }
    /// Scaled seconds of the current frame.
    static float deltaTime() { return static_cast<float>(sDelta); }
    /// Real seconds of the current frame, unaffected by the time scale.
    static float unscaledDeltaTime() { return static_cast<float>(sUnscaledDelta); }
    /// Real seconds since start-up (the sum of unscaled deltas).
    static float realtimeSinceStartup() { return static_cast<float>(sRealtime); }
    static double realtimeAsDouble() { return sRealtime; }
    static float timeScale() { return sTimeScale; }
    /// Negative values count as 0.
    static void setTimeScale(float s) { sTimeScale = s < 0 ? 0 : s; }
    static int64_t frameCount() { return sFrame; }

    /// The same two clocks in whole nanoseconds, each frame's delta rounded once and summed exactly:
    /// the time between two readings is the same whenever a run reaches them, so waits and timers
    /// built on them do not depend on how long the game ran before.
    static int64_t timeNs() { return sTimeNs; }
    static int64_t realtimeNs() { return sRealtimeNs; }
    static int64_t ToNs(double seconds);
    /// Game time and real time since the active scene began, in seconds. What a scene times (a
    /// battle's buffs, shots, skills) goes by these, so it plays the same however many frames the
    /// launch, the menus or the scene's own loading took.
    static float sceneTime() { return static_cast<float>(static_cast<double>(sTimeNs - sSceneTimeNs) * 1e-9); }
    static float sceneRealtime() { return static_cast<float>(static_cast<double>(sRealtimeNs - sSceneRealtimeNs) * 1e-9); }
    /// The scene clocks in whole nanoseconds.
    static int64_t sceneTimeNs() { return sTimeNs - sSceneTimeNs; }
    static int64_t sceneRealtimeNs() { return sRealtimeNs - sSceneRealtimeNs; }
    static float Seconds(int64_t ns) { return static_cast<float>(static_cast<double>(ns) * 1e-9); }
    /// Engine only: the active scene begins now (its clocks read 0).
    static void StartScene();

    /// Engine only: advances the clocks by one frame of `realDelta` seconds.
    static void Advance(double realDelta);
    /// Engine and tests: all clocks back to 0, time scale 1.
    static void Reset();

private:
    static inline double sTime = 0, sDelta = 0, sUnscaledDelta = 0, sRealtime = 0;
    static inline float sTimeScale = 1.0f;
    static inline int64_t sFrame = 0;
    static inline int64_t sTimeNs = 0, sRealtimeNs = 0, sSceneTimeNs = 0, sSceneRealtimeNs = 0;
};

}  // namespace engine
