/*
 * Reads battle time as the distance from a start captured in Start, as 0 while held, or from the
 * scene clocks when free. A stamp of 0 taken while held stays valid after Start: two seconds into
 * the fight Since(0) gives 2.
 */
#include "units/BattleClock.h"

#include "platform/Time.h"

using engine::Time;

void BattleClock::Hold() { sMode = Mode::Held; }

void BattleClock::Start() {
    sMode = Mode::Running;
    sStartNs = Time::timeNs();
    sStartRealNs = Time::realtimeNs();
}

void BattleClock::Release() { sMode = Mode::Free; }

int64_t BattleClock::Ns() {
    switch (sMode) {
        case Mode::Held: return 0;
        case Mode::Running: return Time::timeNs() - sStartNs;
        default: return Time::sceneTimeNs();
    }
}

int64_t BattleClock::RealNs() {
    switch (sMode) {
        case Mode::Held: return 0;
        case Mode::Running: return Time::realtimeNs() - sStartRealNs;
        default: return Time::sceneRealtimeNs();
    }
}

float BattleClock::Since(int64_t stampNs) { return Time::Seconds(Ns() - stampNs); }
float BattleClock::RealSince(int64_t stampNs) { return Time::Seconds(RealNs() - stampNs); }
