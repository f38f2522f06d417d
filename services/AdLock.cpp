// Stage thresholds against the saved stages won.
#include "services/AdLock.h"

#include "data/SaveManager.h"

namespace tolvane {

namespace {
int StagesWon() { return SaveManager::Instance().playerConfig.curLevelID; }
}  // namespace

// With level1_PlayAD on, doubling opens at 1 stage won. Otherwise it opens at 8, the same count at
// which the strict > 7 of CanPlayReliveAD first holds.
bool AdLock::CanPlayDoubleAD() { return level1_PlayAD ? StagesWon() >= 1 : StagesWon() >= 8; }
bool AdLock::CanPlayReliveAD() { return StagesWon() > 7; }
bool AdLock::CanPlayLevelUpAD() { return StagesWon() >= 20; }
bool AdLock::CanPlayDailyGoldAD() { return StagesWon() > 14; }
bool AdLock::CanShowShop() { return StagesWon() > 4; }

}  // namespace tolvane
