// The fight's clocks: what a battle times (shots, buffs, skills, the end check) goes by these.
#pragma once

#include <cstdint>

/// Game and real time of the battle in whole nanoseconds. A battle scene holds both at 0 while the
/// player sets the army up; they run from the press of the battle button. So a battle plays the same
/// whichever frame the button was pressed on, and a unit's first shot counts from the fight, not from
/// the moment it was placed. Outside a battle scene (tools, tests of single units) they follow the
/// scene clocks. Stamps are whole nanoseconds and compared by exact differences.
class BattleClock {
public:
    /// A battle scene begins: the clocks read 0 until Start.
    static void Hold();
    /// The battle button was pressed: the clocks run from 0.
    static void Start();
    /// The battle scene ends: the clocks follow the scene clocks again.
    static void Release();

    static int64_t Ns();
    static int64_t RealNs();
    /// Seconds from a stamp of Ns() / RealNs() to now.
    static float Since(int64_t stampNs);
    static float RealSince(int64_t stampNs);
    static bool started() { return sMode == Mode::Running; }

private:
    enum class Mode { Free, Held, Running };
    static inline Mode sMode = Mode::Free;
    static inline int64_t sStartNs = 0, sStartRealNs = 0;
};
