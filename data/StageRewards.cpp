/*
 * Reads stage rewards from their table rows and pays gold or boxes into the player record. Of
 * checks the value and KindOf does not: type 1 with the value "abc" is None from Of but Gold from
 * KindOf.
 */
#include "data/StageRewards.h"

#include "data/BattleStageDefine.h"
#include "data/SaveManager.h"
#include "foundation/Utils.h"
#include "platform/Log.h"

StageReward StageRewards::Of(const BattleStageDefine& stage) {
    StageReward reward;
    std::string error;
    if (!StageReward::Parse(stage.StageType, stage.UnlockItemValue, reward, error)) {
        engine::Log::Error("stage {}: its reward is unreadable: {}", stage.ID, error);
        // A fresh object, because the refused parse may have left values in reward.
        return StageReward{};
    }
    return reward;
}

StageRewardKind StageRewards::KindOf(const BattleStageDefine& stage) { return static_cast<StageRewardKind>(stage.StageType); }

bool StageRewards::PayOnMap(const StageReward& reward, std::int32_t level) {
    if (!reward.PaidOnMap()) return false;
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    if (reward.kind == StageRewardKind::Gold) {
        player.AddGold(reward.gold);
    } else {
        player.boxCount += 1;
        // Only the step from 0 to 1 starts the timer; a further box leaves the running one alone.
        if (player.boxCount == 1) player.openBoxTime = tolvane::Utils::timestamp();
    }
    player.maxUnlockLvOutBattle = level;
    SaveManager::Instance().SavePlayerCfg();
    return true;
}
