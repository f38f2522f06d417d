// The home of stage rewards in the game: a stage's reward read from its row, and the stage map's
// payout. Every screen that shows or pays a stage reward goes through here.
#pragma once

#include "data/StageReward.h"

#include <cstdint>

class BattleStageDefine;

class StageRewards {
public:
    /// The reward of a stage row; one the parser refuses is logged and counts as none.
    static StageReward Of(const BattleStageDefine& stage);
    /// The kind of a stage row's reward, without reading its value.
    static StageRewardKind KindOf(const BattleStageDefine& stage);
    /// Pays a stage-map reward (gold, or a box with its timer when it is the only one) for stage
    /// `level` and marks the map's rewards taken up to it, all in one save: a restart can neither
    /// lose nor repeat it. False, paying nothing, for a kind the map does not pay.
    static bool PayOnMap(const StageReward& reward, std::int32_t level);
};
