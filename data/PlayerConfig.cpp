// Player progress record: defaults, grid and camp operations, merges, debug text and saved form.
#include "data/PlayerConfig.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Keeps a loaded value within its range; a value outside it can only come from a damaged or edited file.
template <class Int>
void ClampLoaded(Int& value, Int lo, Int hi, const char* field) {
    if (value >= lo && value <= hi) return;
    // `std::clamp` requires lo <= hi, so callers must pass an ordered range. For example, a saved
    // `boxOpenCount` of 25 with the range 0..19 becomes 19.
    const Int clamped = std::clamp(value, lo, hi);
    engine::Log::Warning("PlayerConfig: saved {} {} is outside {}..{}; using {}", field, value, lo, hi, clamped);
    value = clamped;
}

// Leaves `isLock` alone, so a cell emptied by a merge or a removal stays open for the next unit.
void EmptyCampCell(PlayerCampCell& c) {
    c.armyID = 0;
    c.armyKind = 0;
    c.armyStar = 0;
}

}  // namespace

// Must set every saved field, because `FromJson` starts from this state and a key absent from the
// save keeps the value given here.
void PlayerConfig::DefaultValue() {
    gold = 2000;
    diamond = 0;
    curLevelID = 0;
    InitArmyCells();
    campSortType = 0;
    saveTime = 0;
    maxUnlockLvInBattle = 0;
    maxUnlockLvOutBattle = 0;
    openBoxTime = 0;
    boxCount = 0;
    boxOpenCount = 0;
    unpaidBattleGold = 0;
    recruitedIDs.clear();
    guideSeen = 0;
    // The camp's locks follow the unlock count, so it is set before the cells are built.
    curUnlockCampCount = GlobalConstant::CampUnlockNumber;
    InitCampCells();
}

// Each cell starts with no unit, no soldiers and locked; `IsInitArmy` relies on this to recognise
// an untouched grid.
void PlayerConfig::InitArmyCells() {
    armyCells.assign(kArmyCellCount, PlayerFormationCell{0, 0, true});
}

// Throws away the units in the camp. Cells from index `curUnlockCampCount` on are locked: a count
// of 12 locks 12 to 19, and the default of 20 locks none.
void PlayerConfig::InitCampCells() {
    campCells.assign(GlobalConstant::MaxCampNumber, PlayerCampCell{});
    for (int i = 0; i < GlobalConstant::MaxCampNumber; ++i) campCells[i].isLock = i >= curUnlockCampCount;
}

// Stops at the upper bound: 18 becomes 19, and 19 stays 19.
void PlayerConfig::AddBoxOpenCount() {
    boxOpenCount = std::clamp(boxOpenCount + 1, 0, GlobalConstant::MaxBoxOpenCount);
}

// Pulls stored times that lie in the future back to `now`, which happens when the clock has been
// set back; time elapsed since them would otherwise be negative. With `now` 400, a `saveTime` of
// 500 becomes 400 and one of 300 stays. The result tells the caller that the record changed, since
// nothing is saved here.
bool PlayerConfig::RebaseTimes(std::int64_t now) {
    bool moved = false;
    for (std::int64_t* t : {&saveTime, &openBoxTime}) {
        if (*t > now) {
            *t = now;
            moved = true;
        }
    }
    return moved;
}

// Gives the starting army once, at level 0 and on an untouched grid only, so a repeated call
// neither duplicates units nor overwrites the player's layout.
void PlayerConfig::AddArmy() {
    if (curLevelID != 0 || IsInitArmy()) return;
    // With 5 cells to a row, these are columns 1 to 3 of the first three rows, a 3 by 3 block.
    for (int index : {1, 2, 3, 6, 7, 8, 11, 12, 13}) UnlockArmyCell(index);
    // Fills the first row of that block and the middle of its second row, with one soldier in each
    // cell.
    for (int index : {1, 2, 3, 7}) AddArmy(index, GlobalConstant::DefaultSoldierID, 1);
    SaveManager::Instance().SavePlayerCfg();
}

// An unlocked cell counts as well as a unit, so a player who has cleared the whole field is not
// given the starting army again.
bool PlayerConfig::IsInitArmy() const {
    return std::any_of(armyCells.begin(), armyCells.end(), [](const PlayerFormationCell& c) { return c.armyID > 0 || !c.isLock; });
}

int PlayerConfig::GetSoldierInCampCount() const {
    return static_cast<int>(std::count_if(campCells.begin(), campCells.end(), [](const PlayerCampCell& c) { return c.HasUnit(); }));
}

// Compares with the unlocked cells rather than all 20: with 12 unlocked, the camp is full at 12
// units.
bool PlayerConfig::IsCampFull() const { return GetSoldierInCampCount() == curUnlockCampCount; }

// When no unlocked cell is empty the unit is dropped without a message, so callers should ask
// `IsCampFull` first. The final sort can move the new unit, so its cell index is not known
// afterwards.
void PlayerConfig::AddCampSoldier(std::int64_t soldierID, std::int32_t kind, std::int32_t star) {
    auto it = std::find_if(campCells.begin(), campCells.end(), [](const PlayerCampCell& c) { return !c.HasUnit() && !c.isLock; });
    if (it != campCells.end()) {
        it->armyID = soldierID;
        it->armyKind = kind;
        it->armyStar = star;
        Recruit(soldierID);
    }
    SortCamp();
}

// Merges equal units pairwise until a whole pass finds no pair. Four units of one level become two
// of the next in the first pass, and those two become one in the second if the tables have a
// further level. The camp is left sorted by kind, because each pass begins with a sort and the
// last one changes nothing.
bool PlayerConfig::CombineCampSoldier() {
    TableData& tables = DataManager::Instance().csvData;
    bool merged = true;
    // Each merge empties a cell, so the passes end even if the tables' level-up chain loops.
    while (merged) {
        merged = false;
        // Overrides the player's chosen sort order, and the new value stays in the record.
        campSortType = 0;
        SortCamp();
        const int n = static_cast<int>(campCells.size());
        for (int i = 0; i < n; ++i) {
            if (!campCells[i].HasUnit()) continue;
            for (int j = 0; j < n; ++j) {
                // Reads cell i afresh for each j, so after a merge the search goes on for partners
                // of the upgraded unit. Cell i is occupied here, so an equal ID also proves that
                // cell j is not empty.
                if (j == i || campCells[j].armyID != campCells[i].armyID) continue;
                const KnightArmyDefine* unit = tables.GetKnightArmyByID(campCells[i].armyID);
                // A unit missing from the table or without a next level stays as it is. Both rows
                // are looked up before any cell is changed, so a gap in the tables cannot cost the
                // player a unit.
                if (!unit || unit->LevelUpId <= 0) continue;
                const KnightArmyDefine* next = tables.GetKnightArmyByID(unit->LevelUpId);
                if (!next) continue;
                // Cell j is used up and cell i takes the upgraded unit. Kind and star are copied
                // from the new row because `SortCamp` orders by the values stored in the cell.
                EmptyCampCell(campCells[j]);
                campCells[i].armyID = next->ID;
                campCells[i].armyKind = next->SoldierKind;
                campCells[i].armyStar = next->QualityLv;
                Recruit(next->ID);
                merged = true;
            }
        }
    }
    return false;
}

// The sort may move other units, so camp indices held from before the call must be looked up
// again. An invalid index removes nothing but still sorts.
void PlayerConfig::ClearCampSoldier(int index) {
    if (ValidCampIndex(index)) EmptyCampCell(campCells[index]);
    SortCamp();
}

// Overwrites the unit in the cell, and the old one is not kept anywhere else in the camp. The
// index refers to the order before the call, as the sort follows.
void PlayerConfig::ReplaceCampSoldier(int index, std::int64_t soldierID, std::int32_t kind, std::int32_t star) {
    if (ValidCampIndex(index)) {
        campCells[index].armyID = soldierID;
        campCells[index].armyKind = kind;
        campCells[index].armyStar = star;
        Recruit(soldierID);
    }
    SortCamp();
}

void PlayerConfig::UnlockArmyCell(int index) {
    if (ValidArmyIndex(index)) armyCells[index].isLock = false;
}

void PlayerConfig::UnlockAllArmyCell() {
    for (auto& c : armyCells) c.isLock = false;
}

// A list of exactly {-1} stands for the whole grid. In a longer list -1 has no such meaning and
// goes through the ordinary index check.
void PlayerConfig::UnlockArmyCells(const std::vector<int>& unlockIndexs) {
    if (unlockIndexs.size() == 1 && unlockIndexs[0] == -1) {
        UnlockAllArmyCell();
        return;
    }
    for (int index : unlockIndexs) UnlockArmyCell(index);
}

// An index outside the grid reads as locked, so callers need no range check of their own.
bool PlayerConfig::IsLock(int index) const { return ValidArmyIndex(index) ? armyCells[index].isLock : true; }

// Removes the unit and its soldier count but keeps the cell unlocked if it was.
void PlayerConfig::ClearArmy(int index) {
    if (!ValidArmyIndex(index)) return;
    armyCells[index].armyID = 0;
    armyCells[index].armyNum = 0;
}

// Replaces the whole cell: a unit already there is lost, and a locked cell becomes unlocked. The
// camp is not touched, so a unit moved from there must be cleared separately.
void PlayerConfig::AddArmy(int index, std::int64_t soldierID, std::int32_t num) {
    if (!ValidArmyIndex(index)) {
        engine::Log::Error("PlayerConfig AddArmy index out of range: {}", index);
        return;
    }
    armyCells[index] = PlayerFormationCell{soldierID, num, false};
    Recruit(soldierID);
}

// Keeps `recruitedIDs` ascending and free of duplicates: adding 3 to [1, 5] gives [1, 3, 5], and
// adding 5 again changes nothing. IDs of 0 or below mean no unit and are ignored.
void PlayerConfig::Recruit(std::int64_t soldierID) {
    if (soldierID <= 0) return;
    const auto at = std::lower_bound(recruitedIDs.begin(), recruitedIDs.end(), soldierID);
    if (at == recruitedIDs.end() || *at != soldierID) recruitedIDs.insert(at, soldierID);
}

// The binary search is right only while the list is sorted, so new IDs must go in through
// `Recruit`.
bool PlayerConfig::WasRecruited(std::int64_t soldierID) const {
    return std::binary_search(recruitedIDs.begin(), recruitedIDs.end(), soldierID);
}

// A negative index stands for a place off the grid: paired with a valid index it clears that cell,
// and two negatives do nothing.
void PlayerConfig::ExchangeArmy(int index1, int index2) {
    // An index past the grid would write outside it; such a call is refused whole.
    const int size = static_cast<int>(armyCells.size());
    if (index1 >= size || index2 >= size) {
        engine::Log::Error("PlayerConfig ExchangeArmy index out of range: {}, {}", index1, index2);
        return;
    }
    // Swaps entire cells, so the lock flag travels with the unit and its count.
    if (index1 >= 0 && index2 >= 0) std::swap(armyCells[index1], armyCells[index2]);
    else if (index1 >= 0) ClearArmy(index1);
    else if (index2 >= 0) ClearArmy(index2);
}

// Lowers the value before adding, so the level stops at `kMaxLevelID` and the addition cannot pass
// it.
void PlayerConfig::IncreaseLevel() { curLevelID = std::min(curLevelID, kMaxLevelID - 1) + 1; }

std::int32_t PlayerConfig::NextLevel() const { return curLevelID + 1; }

// Takes gold through `AddGold`, which stops at 0: paying 2500 out of 2000 leaves 0 and reports
// nothing, so callers must check the price beforehand.
void PlayerConfig::SubGold(std::int64_t cost) {
    // A cost of the int64 minimum has no negation; it can only mean "as much as there is".
    AddGold(cost == std::numeric_limits<std::int64_t>::min() ? kMaxGold : -cost);
}

void PlayerConfig::AddGold(std::int64_t amount) {
    std::int64_t sum = 0;
    // On overflow `sum` holds a wrapped value, so the sign of the amount decides which limit
    // applies. Without this, a huge gain could wrap to a negative sum and be clamped to 0.
    if (__builtin_add_overflow(gold, amount, &sum)) sum = amount > 0 ? kMaxGold : 0;
    gold = std::clamp<std::int64_t>(sum, 0, kMaxGold);
}

// Settles an earlier debt before recording the new one, which would otherwise overwrite it. With
// 2000 gold and 300 owed, owing 500 gives 2300 gold and 500 owed.
void PlayerConfig::OweBattleGold(std::int64_t killGold) {
    PayUnpaidBattleGold();
    unpaidBattleGold = std::clamp<std::int64_t>(killGold, 0, kMaxGold);
}

// The amount replaces the debt rather than adding to it: with 500 owed, paying 800 adds 800 in
// total. Clearing the debt keeps `PayUnpaidBattleGold` from paying the same battle again.
void PlayerConfig::PayBattleGold(std::int64_t amount) {
    unpaidBattleGold = 0;
    AddGold(amount);
}

// The debt is cleared once it is paid, so a second call returns false and adds nothing.
bool PlayerConfig::PayUnpaidBattleGold() {
    if (unpaidBattleGold <= 0) return false;
    AddGold(unpaidBattleGold);
    unpaidBattleGold = 0;
    return true;
}

// Cells are numbered from 1 here, so "cell1" is index 0. The value labelled `timestampOfGather` is
// `saveTime`.
std::string PlayerConfig::ToString() const {
    std::string s = fmt::format("PlayerConfig gold={} diamond={} curLevelID={} armyCells={} timestampOfGather={}\n", gold, diamond,
                                curLevelID, armyCells.size(), saveTime);
    for (std::size_t i = 0; i < armyCells.size(); ++i)
        s += fmt::format("cell{0}:ID={1} num={2} lock={3}\n", i + 1, armyCells[i].armyID, armyCells[i].armyNum, TrueFalse(armyCells[i].isLock));
    return s;
}

// Zero and negative sort types order by kind, positive ones by star, so any loaded value selects a
// valid order.
void PlayerConfig::SortCamp() {
    // Stable, so the empty cells keep their order and locked cells stay behind the unlocked ones.
    if (campSortType <= 0)
        std::stable_sort(campCells.begin(), campCells.end(), [](const PlayerCampCell& a, const PlayerCampCell& b) { return SaveManager::CompareArmyKind(a, b) < 0; });
    else
        std::stable_sort(campCells.begin(), campCells.end(), [](const PlayerCampCell& a, const PlayerCampCell& b) { return SaveManager::CompareArmyStar(a, b) < 0; });
}

// The keys must stay the same as those in `FromJson` and `CheckTypes`; a key changed here alone
// would load as its default.
nlohmann::json PlayerConfig::ToJson() const {
    nlohmann::json army = nlohmann::json::array();
    for (const auto& c : armyCells) army.push_back(c.ToJson());
    nlohmann::json camp = nlohmann::json::array();
    for (const auto& c : campCells) camp.push_back(c.ToJson());
    return {
        {"gold", gold},
        {"diamond", diamond},
        {"curLevelID", curLevelID},
        {"armyCells", std::move(army)},
        {"campCells", std::move(camp)},
        {"campSortType", campSortType},
        {"saveTime", saveTime},
        {"maxUnlockLvInBattle", maxUnlockLvInBattle},
        {"maxUnlockLvOutBattle", maxUnlockLvOutBattle},
        {"openBoxTime", openBoxTime},
        {"boxCount", boxCount},
        {"boxOpenCount", boxOpenCount},
        {"curUnlockCampCount", curUnlockCampCount},
        {"unpaidBattleGold", unpaidBattleGold},
        {"recruitedIDs", recruitedIDs},
        {"guideSeen", guideSeen},
    };
}

PlayerConfig PlayerConfig::Defaults() {
    PlayerConfig c;
    c.DefaultValue();
    return c;
}

// Checks the shape of a save and leaves ranges to `FromJson`, which clamps them. `recruitedIDs` is
// not covered, as loading skips entries that are not integers.
bool PlayerConfig::CheckTypes(const nlohmann::json& j, std::string& why) {
    using engine::SaveFile;
    using Kind = SaveFile::FieldKind;
    if (!j.is_object()) {
        why = "not a record";
        return false;
    }
    // Runs before the cell checks, which index into `armyCells` and `campCells` and so need them
    // to be lists.
    if (!SaveFile::CheckFields(j,
                               {{"gold", Kind::Integer}, {"diamond", Kind::Integer}, {"curLevelID", Kind::Integer}, {"campSortType", Kind::Integer},
                                {"saveTime", Kind::Integer}, {"maxUnlockLvInBattle", Kind::Integer}, {"maxUnlockLvOutBattle", Kind::Integer},
                                {"openBoxTime", Kind::Integer}, {"boxCount", Kind::Integer}, {"boxOpenCount", Kind::Integer},
                                {"unpaidBattleGold", Kind::Integer}, {"curUnlockCampCount", Kind::Integer}, {"armyCells", Kind::List},
                                {"campCells", Kind::List}},
                               why))
        return false;
    // Each list is checked cell by cell; the camp has its fixed number of cells, the grid its 25.
    const auto cells = [&](const char* key, std::size_t most, std::initializer_list<SaveFile::FieldSpec> fields) {
        const auto it = j.find(key);
        // A missing list is accepted, because loading then keeps the default cells.
        if (it == j.end()) return true;
        if (it->size() > most) {
            why = fmt::format("{} holds {} cells, more than {}", key, it->size(), most);
            return false;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& cell = (*it)[i];
            std::string inner;
            if (!cell.is_object()) inner = "not a record";
            else if (SaveFile::CheckFields(cell, fields, inner)) continue;
            // Names the list and the cell, counted from 0, so that a damaged save can be traced to
            // one entry.
            why = fmt::format("{} cell {}: {}", key, i, inner);
            return false;
        }
        return true;
    };
    // Stops at the first bad list, so `why` describes the earliest problem found.
    return cells("armyCells", kArmyCellCount, {{"armyID", Kind::Integer}, {"armyNum", Kind::Integer}, {"isLock", Kind::Boolean}}) &&
           cells("campCells", GlobalConstant::MaxCampNumber,
                 {{"armyID", Kind::Integer}, {"armyKind", Kind::Integer}, {"armyStar", Kind::Integer}, {"isLock", Kind::Boolean}});
}

// The steps build on each other: defaults first, then single values and their limits, then the
// camp's locks, and last the cells, which are laid over those locks.
PlayerConfig PlayerConfig::FromJson(const nlohmann::json& j) {
    using engine::SaveFile;
    PlayerConfig c = Defaults();
    SaveFile::ReadField(j, "gold", c.gold);
    SaveFile::ReadField(j, "diamond", c.diamond);
    SaveFile::ReadField(j, "curLevelID", c.curLevelID);
    SaveFile::ReadField(j, "campSortType", c.campSortType);
    SaveFile::ReadField(j, "saveTime", c.saveTime);
    SaveFile::ReadField(j, "maxUnlockLvInBattle", c.maxUnlockLvInBattle);
    SaveFile::ReadField(j, "maxUnlockLvOutBattle", c.maxUnlockLvOutBattle);
    SaveFile::ReadField(j, "openBoxTime", c.openBoxTime);
    SaveFile::ReadField(j, "boxCount", c.boxCount);
    SaveFile::ReadField(j, "boxOpenCount", c.boxOpenCount);
    SaveFile::ReadField(j, "unpaidBattleGold", c.unpaidBattleGold);
    // A save from before the hints were kept belongs to a player who has played already: no hints.
    if (!SaveFile::ReadField(j, "guideSeen", c.guideSeen) && c.curLevelID > 0) c.guideSeen = -1;
    const int campCount = GlobalConstant::MaxCampNumber;
    // Limits are applied to the copy in `c` after reading, so the record returned holds them even
    // if the save did not. `campSortType` needs no limit since only its sign is used.
    ClampLoaded<std::int64_t>(c.gold, 0, kMaxGold, "gold");
    ClampLoaded<std::int32_t>(c.diamond, 0, std::numeric_limits<std::int32_t>::max(), "diamond");
    ClampLoaded<std::int32_t>(c.curLevelID, 0, kMaxLevelID, "curLevelID");
    ClampLoaded<std::int32_t>(c.maxUnlockLvInBattle, 0, kMaxLevelID, "maxUnlockLvInBattle");
    ClampLoaded<std::int32_t>(c.maxUnlockLvOutBattle, 0, kMaxLevelID, "maxUnlockLvOutBattle");
    ClampLoaded<std::int32_t>(c.boxCount, 0, std::numeric_limits<std::int32_t>::max(), "boxCount");
    ClampLoaded<std::int32_t>(c.boxOpenCount, 0, GlobalConstant::MaxBoxOpenCount, "boxOpenCount");
    ClampLoaded<std::int64_t>(c.unpaidBattleGold, 0, kMaxGold, "unpaidBattleGold");
    // Missing camp cells default to the locks of the stored unlock count.
    if (SaveFile::ReadField(j, "curUnlockCampCount", c.curUnlockCampCount)) {
        // Must come before the cells are built, as the count decides which are locked; a saved 50
        // becomes 20 and locks none.
        ClampLoaded<std::int32_t>(c.curUnlockCampCount, 0, campCount, "curUnlockCampCount");
        c.InitCampCells();
    }
    if (!j.is_object()) return c;
    if (auto it = j.find("armyCells"); it != j.end() && it->is_array()) {
        // The grid is fixed at 25; cells a file holds beyond it have no place on the field.
        for (std::size_t i = 0; i < it->size() && i < c.armyCells.size(); ++i) c.armyCells[i].ReadJson((*it)[i]);
    }
    if (auto it = j.find("campCells"); it != j.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size() && i < static_cast<std::size_t>(campCount); ++i) {
            if (i >= c.campCells.size()) {
                PlayerCampCell extra;
                extra.isLock = static_cast<int>(i) >= c.curUnlockCampCount;
                c.campCells.push_back(extra);
            }
            // `ReadJson` keeps fields the save lacks, so a cell without `isLock` retains the lock
            // derived from the unlock count.
            c.campCells[i].ReadJson((*it)[i]);
        }
    }
    // Going through `Recruit` restores the order `WasRecruited` needs even if the saved list is
    // unsorted: [5, 0, 1, 5] loads as [1, 5].
    if (auto it = j.find("recruitedIDs"); it != j.end() && it->is_array()) {
        // One entry per unit level of the tables at most; a longer list is a damaged file.
        for (std::size_t i = 0; i < it->size() && i < static_cast<std::size_t>(kMaxRecruited); ++i)
            if ((*it)[i].is_number_integer()) c.Recruit((*it)[i].get<std::int64_t>());
    }
    return c;
}
