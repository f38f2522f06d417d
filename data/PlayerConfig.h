// The player's saved progress: gold, stage, formation grid, camp, box and mine timers, and its operations.
#pragma once

#include "data/PlayerCampCell.h"
#include "data/PlayerFormationCell.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

/// Held by SaveManager; the callers change it in place and then call SavePlayerCfg().
class PlayerConfig {
public:
    static constexpr int kArmyCellCount = 25;  // PlayerMaxGird x PlayerMaxGird
    /// Most gold a player can hold; payouts stop there instead of wrapping.
    static constexpr std::int64_t kMaxGold = 1'000'000'000'000'000;
    /// Highest stage number a save may hold (far beyond any real play), so the next stage never overflows.
    static constexpr std::int32_t kMaxLevelID = 1'000'000;
    /// Most unit levels the recruited list keeps from a file (far more than the tables hold).
    static constexpr int kMaxRecruited = 1000;

    std::int64_t gold = 0;
    std::int32_t diamond = 0;                   // kept and printed, not otherwise used
    std::int32_t curLevelID = 0;                // highest stage won
    std::vector<PlayerFormationCell> armyCells; // the formation grid, 25 cells
    std::vector<PlayerCampCell> campCells;      // the camp, MaxCampNumber cells
    std::int32_t campSortType = 0;              // 0 or less: by kind; above 0: by star
    std::int64_t saveTime = 0;                  // Unix seconds of the last gold collection
    std::int32_t maxUnlockLvInBattle = 0;       // stage up to which the grid-unlock reward was taken
    std::int32_t maxUnlockLvOutBattle = 0;      // stage up to which the stage-map rewards were taken
    std::int64_t openBoxTime = 0;               // Unix seconds when the reward box timer started
    std::int32_t boxCount = 0;                  // boxes waiting to be opened
    std::int32_t boxOpenCount = 0;              // boxes opened so far, 0..MaxBoxOpenCount; next box's ID
    std::int32_t curUnlockCampCount = 0;        // unlocked camp cells
    std::int64_t unpaidBattleGold = 0;          // the ended battle's gold while its end panel has not paid it
    std::vector<std::int64_t> recruitedIDs;     // every unit level that has stood on the grid or in the camp, ascending
    std::int32_t guideSeen = 0;                 // the first-session hints already followed, one bit each

    /// Every field to its first-start value (gold 2000, empty locked grid, empty camp).
    void DefaultValue();
    /// 25 empty, locked formation cells.
    void InitArmyCells();
    /// MaxCampNumber empty camp cells; cell i locked when i >= curUnlockCampCount.
    void InitCampCells();
    /// boxOpenCount + 1, kept within 0..MaxBoxOpenCount.
    void AddBoxOpenCount();
    /// A clock that ran ahead and came back leaves the mine's and the box's start times in the
    /// future, where they would hold production and the cool-down still until the clock caught up.
    /// Such a time moves back to `now`: both go on from now, and nothing is paid for the jump.
    /// True when a time moved (the caller saves).
    bool RebaseTimes(std::int64_t now);

    /// The starting army for a fresh grid at stage 0: nine cells unlocked, unit 1 in cells 1, 2, 3 and 7;
    /// then saved. Does nothing otherwise.
    void AddArmy();
    /// True when any formation cell holds a unit or is unlocked.
    bool IsInitArmy() const;

    int GetSoldierInCampCount() const;
    bool IsCampFull() const;
    /// Puts the unit into the first empty unlocked camp cell (none: not added), then sorts the camp.
    void AddCampSoldier(std::int64_t soldierID, std::int32_t kind, std::int32_t star);
    /// Merges pairs of equal units into their next level until no pair is left; returns false.
    bool CombineCampSoldier();
    /// Empties a camp cell (its lock kept) when the index is valid; sorts the camp in any case.
    void ClearCampSoldier(int index);
    /// Puts a unit into a camp cell (its lock kept) when the index is valid; sorts the camp in any case.
    void ReplaceCampSoldier(int index, std::int64_t soldierID, std::int32_t kind, std::int32_t star);

    void UnlockArmyCell(int index);
    void UnlockAllArmyCell();
    /// The single element -1 unlocks every cell; otherwise each listed index is unlocked.
    void UnlockArmyCells(const std::vector<int>& unlockIndexs);
    /// True for an index outside the grid, else that cell's lock.
    bool IsLock(int index) const;
    /// Empties a formation cell (its lock kept).
    void ClearArmy(int index);
    /// Places `num` soldiers of a unit in a formation cell and unlocks it.
    void AddArmy(int index, std::int64_t soldierID, std::int32_t num);
    /// Both indexes >= 0: the cells swap; exactly one >= 0: that cell is emptied; both negative: nothing.
    void ExchangeArmy(int index1, int index2);

    /// curLevelID + 1, not past kMaxLevelID.
    void IncreaseLevel();
    /// The stage to play next: curLevelID + 1.
    std::int32_t NextLevel() const;
    /// gold - cost, not below 0 (nor above kMaxGold for a negative cost).
    void SubGold(std::int64_t cost);
    /// gold + amount, kept within 0..kMaxGold.
    void AddGold(std::int64_t amount);
    /// A battle has ended with `killGold` to pay: it is owed until its end panel pays it. Gold still
    /// owed from an earlier battle is paid now, so nothing owed is overwritten.
    void OweBattleGold(std::int64_t killGold);
    /// The end panel pays the battle's gold (single or doubled): the debt is settled with it.
    void PayBattleGold(std::int64_t amount);
    /// Pays gold a battle still owes because its end panel never paid it (the game was closed or
    /// killed in between); true when there was some, and the caller saves.
    bool PayUnpaidBattleGold();
    /// True when this unit level has ever stood on the formation or in the camp, though it may
    /// since have been merged into the next level, sold or swapped away.
    bool WasRecruited(std::int64_t soldierID) const;
    /// Debug text: the totals, then one line per formation cell.
    std::string ToString() const;

    bool operator==(const PlayerConfig&) const = default;

    /// Every field by name, cells as objects.
    nlohmann::json ToJson() const;
    /// A new record: the defaults, then every field present in `j` (cells field by field). A file with
    /// fewer cells gets default cells for the rest. Values outside their valid ranges (gold, stages, box
    /// and camp counts) are clamped into them with a warning line each.
    static PlayerConfig FromJson(const nlohmann::json& j);
    /// True when every field `j` holds has the type the game writes (whole numbers, true or false, lists
    /// of cell records) and the camp list has at most the camp's cells; false with the field in `why`.
    /// A record that fails is damage, never read field by field.
    static bool CheckTypes(const nlohmann::json& j, std::string& why);
    /// The record of a first start (DefaultValue()).
    static PlayerConfig Defaults();

private:
    void SortCamp();
    /// Remembers a unit level that joined the formation or the camp.
    void Recruit(std::int64_t soldierID);
    bool ValidArmyIndex(int index) const { return index >= 0 && index < static_cast<int>(armyCells.size()); }
    bool ValidCampIndex(int index) const { return index >= 0 && index < static_cast<int>(campCells.size()); }
};
