// The placement gestures of the battle scene: a unit picked up on the field or in the camp, carried
// under the finger, and dropped to move, swap, merge, recycle or store it; during the fight the same
// finger pans the camera. BattleController owns one and hands it the drag source's calls; the cell
// operations themselves belong to the ally cells and to the camp.
#pragma once

#include "battle/FigureBounds.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <cstdint>
#include <optional>
#include <vector>

class AllyController;
class BattleController;
class CampSoldierCellController;

class ArmyGestures {
public:
    /// World units the camera moves per finger pixel during the fight.
    static constexpr float kDragSpeed = 0.05f;

    explicit ArmyGestures(BattleController& battle) : mBattle(battle) {}

    void OnDragStart(const engine::Vector3& p);
    void OnDraging(const engine::Vector3& p);
    void OnDeltaDraging(const engine::Vector3& d);
    void OnDragEnd(const engine::Vector3& p);
    /// The camp's copy of a unit under the finger becomes the dragged unit.
    void AddDragUIArmy(CampSoldierCellController* copy);
    /// Merge prompts on every other cell holding `soldierID` that can merge.
    void ShowCanMergeCell(int64_t soldierID, int ownIndex);
    /// Cell backgrounds back to their lock look; merge prompts gone.
    void RecoverAllCell();

    /// The drawn parts of every grid squad's figures, owned by their cell index, leaving out `except`
    /// (and hidden squads).
    static std::vector<FigureBounds::Part> SquadParts(BattleController& battle, const AllyController* except = nullptr);
    /// The grid squad whose figure is drawn under a screen point (the nearest to the camera where
    /// figures overlap), else the one whose figures span a rectangle around it, leaving out
    /// `except`; nullptr when no squad is there.
    static AllyController* SquadUnder(BattleController& battle, const engine::Vector3& screen, const AllyController* except = nullptr);

    AllyController* dragAlly() const { return mDragAlly.Get(); }
    CampSoldierCellController* dragUIArmy() const { return mDrayUIArmy.Get(); }
    int mergeEffectCount() const;

private:
    /// A finger that moves less than this many pixels between going down and up taps: the unit
    /// picked up goes back where it stood.
    static constexpr float kTapSlop = 12.0f;

    /// Ground point under a screen point (the "Ground" layer, up to 1000 units).
    std::optional<engine::Vector3> GroundRay(const engine::Vector3& screen) const;
    /// The grid cell a screen point aims at: the squad whose figure is under it, else the cell whose
    /// ground is under it; -1 off the grid.
    int CellUnder(const engine::Vector3& screen, const AllyController* except = nullptr) const;
    /// The camp cell topmost under a screen point, or nullptr.
    static CampSoldierCellController* CampCellUnder(const engine::Vector3& screen);
    /// Lift, recycle area, star badge and merge prompts for a unit picked up on the field.
    void PickUp(AllyController* cell);
    /// Recycle area, star badge and merge prompts away.
    void PutDownLooks();
    /// A grid cell the drag hid is shown again at rest; a temporary cell goes away.
    static void PutBack(AllyController* cell);
    void DropFieldUnit(const engine::Vector3& p);
    void DropCampCopy(const engine::Vector3& p);

    BattleController& mBattle;
    engine::Ref<AllyController> mDragAlly;
    engine::Ref<CampSoldierCellController> mDrayUIArmy;
    bool IsDragUIFromBegin = false;
    /// Where the finger went down for the field unit being carried.
    engine::Vector3 mDragStartScreen{0, 0, 0};
    std::vector<engine::Ref<engine::GameObject>> mMergeEffects;
};
