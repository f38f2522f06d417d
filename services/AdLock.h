// The stage thresholds of the advertisements.
#pragma once

#include "foundation/Singleton.h"

namespace tolvane {

/// Compared with the saved number of stages won (or "CURR_MAX_LEVEL"). Only ADUnlockLevel takes part
/// in the policy; the others are offered to screens.
class AdLock : public Singleton<AdLock> {
public:
    static inline bool level1_PlayAD = false;  // static by design: one for the whole program
    static constexpr int winGoldDouble = 2;
    static constexpr int dayGetGoldADCount = 5;
    static constexpr int dayGetLevelUpADCount = 10;
    bool useReliveAD = false;
    float dayGetGoldADRates[5] = {};

    /// Stages won before interstitials load.
    static int ADUnlockLevel() { return level1_PlayAD ? 1 : 4; }
    static int InterstitialAdLevel() { return level1_PlayAD ? 5 : 8; }
    static bool CanPlayDoubleAD();
    static bool CanPlayReliveAD();
    static bool CanPlayLevelUpAD();
    static bool CanPlayDailyGoldAD();
    static bool CanShowShop();
};

}  // namespace tolvane
