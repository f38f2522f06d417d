// One cell of the player's placement grid: a squad of identical units, its pattern, its drop operations.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <cstdint>
#include <vector>

class BattleController;
class KnightArmyDefine;

/// A grid cell (index 0..24) lives for the whole placement phase; a temporary cell (index −1) carries
/// a camp unit over the field for one gesture. After every operation that changes a grid cell, its
/// saved formation entry matches what it shows.
class AllyController : public engine::Behaviour {
    ENGINE_COMPONENT(AllyController)
public:
    /// Height of a lifted or dragged squad.
    static constexpr float mOffsetY = 2.0f;
    /// Models' local height on the cell.
    static constexpr float mHeightY = 0.45f;
    /// Distance between neighbouring places of a squad's pattern (world units, in a 4-unit cell).
    static constexpr float kSquadStep = 0.75f;

    int Grid3dIndex = -1;
    int GridIndex = -1;
    int64_t soldierID = 0;
    int RecycleGold = 0;
    bool CanMerge = false;

    AllyController();

    void InitData(int gridIndex, int index2D, const engine::Vector3& restPos, BattleController* battle);
    /// Builds the squad of record R on this (empty) cell; true when at least one unit was set up.
    bool SetAllyInfo(const KnightArmyDefine& unit);
    /// Local positions (x, 0.45, z) of the models of a squad by its size; false (error line) for
    /// sizes outside 1..9, leaving the models where they are.
    static bool SetAllyFormation(const std::vector<engine::GameObject*>& models);
    /// The pattern of a squad of n models, in steps of kSquadStep (empty for sizes outside 1..9).
    static std::vector<engine::Vector2> FormationPattern(int n);

    void SelectedAlly();
    void RecoverAlly();
    void HideDragAlly();
    void Moving(const engine::Vector3& worldPoint);
    /// Empties the cell (a temporary cell destroys itself); the saved entry is the caller's.
    void Clear();
    /// Drop of cell `dragged` onto this cell: merge, move, swap or place a camp unit. False when
    /// the drop merged the two squads.
    bool ExchangeAlly(AllyController* dragged, bool withCamp);
    /// This field squad goes to the camp in exchange for camp unit `id`.
    void ExchangeAllyWithUI(int64_t unitId);
    /// Sells the squad on the recycle area.
    void RecycleAlly();
    int GetQualityLv() const;
    /// Tear-down: the squad's models and the cell itself.
    void Destroy();

    bool CheckMerge(const AllyController& dragged) const { return dragged.soldierID == soldierID && CanMerge; }
    bool IsMyself(int index) const { return index == Grid3dIndex; }
    bool IsEmpty() const { return soldierID <= 0; }

    int armyNum() const { return mArmyNum; }
    /// The squad's models, in creation order (absent slots for models that failed to load).
    std::vector<engine::GameObject*> models() const;

private:
    void SaveCell(const KnightArmyDefine& unit);

    int mArmyNum = 0;
    engine::Vector3 mOriginalPos{0, 0, 0};
    engine::Ref<BattleController> mBattle;
    std::vector<engine::Ref<engine::GameObject>> mTmpGoArray;
    engine::Vector3 mSoldierPos{0, mHeightY, 0};
};
