/*
 * Keeps one squad cell of the player's army: it builds the squad's models from a unit definition,
 * lays them out, follows a drag, and merges, swaps or sells the squad. A cell with a Grid3dIndex
 * of 0 or more is a fixed place on the grid, mirrored in the player's save; a negative index marks
 * a temporary cell carrying a camp unit, which is destroyed once cleared or let go. InitData comes
 * first, then SetAllyInfo fills the cell, and Clear empties it before it is filled again. Changes
 * that involve the camp go out as EventBus messages.
 */
#include "battle/AllyController.h"

#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "data/DataManager.h"
#include "data/PlayerConfig.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "units/SoldierController.h"

using engine::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

AllyController::AllyController() = default;

// Must run before SetAllyInfo, which reads both the index and the battle: without a battle no
// soldier is initialised and SetAllyInfo returns false.
void AllyController::InitData(int gridIndex, int index2D, const Vector3& restPos, BattleController* battle) {
    Grid3dIndex = gridIndex;
    GridIndex = index2D;
    mOriginalPos = restPos;
    mBattle = battle;
    transform().setRotation(engine::Quat::Euler(0, -90, 0));
    transform().setPosition(restPos);
}

// Returns the offsets for n models, x across and y used as depth by SetAllyFormation. Any count
// outside 1 to 9 gives an empty list, which the caller treats as an error. Seven to nine models
// extend the six: 7 adds the centre, 8 adds the two sides, 9 adds both.
std::vector<Vector2> AllyController::FormationPattern(int n) {
    // Places on a grid of three by three steps; a step of 0.75 keeps the widest figures of the
    // largest squads half a unit inside their 4-unit cell, so squads side by side read apart.
    static const std::vector<Vector2> six{{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}};
    std::vector<Vector2> p;
    switch (n) {
        case 1: p = {{0, 0}}; break;
        case 2: p = {{-1, 0}, {1, 0}}; break;
        case 3: p = {{-1, 1}, {0, -1}, {1, 1}}; break;
        case 4: p = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}; break;
        case 5: p = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}}; break;
        case 6: p = six; break;
        case 7:
            p = six;
            p.push_back({0, 0});
            break;
        case 8:
        case 9:
            p = six;
            p.push_back({-1, 0});
            p.push_back({1, 0});
            if (n == 9) p.push_back({0, 0});
            break;
        default: return {};
    }
    // The tables above are in whole steps and are scaled here once: with a step of 0.75, (-1, 1)
    // becomes (-0.75, 0.75).
    for (Vector2& v : p) v *= kSquadStep;
    return p;
}

bool AllyController::SetAllyFormation(const std::vector<GameObject*>& models) {
    const std::vector<Vector2> p = FormationPattern(static_cast<int>(models.size()));
    if (p.empty()) {
        engine::Log::Error("allyController SetAllyFormation go Array index is error switch default");
        return false;
    }
    // A single model keeps the position it was given.
    if (models.size() == 1) return true;
    // A null entry still uses up its place, so the other models stand where they would in a full
    // squad.
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i]) models[i]->transform().setLocalPosition(Vector3(p[i].x, mHeightY, p[i].y));
    return true;
}

// Slots whose model is gone come back as null rather than being skipped, so the size stays the
// squad's slot count and picks the matching pattern.
std::vector<GameObject*> AllyController::models() const {
    std::vector<GameObject*> out;
    out.reserve(mTmpGoArray.size());
    for (const auto& r : mTmpGoArray) out.push_back(r.Get());
    return out;
}

// Fills an emptied cell. The assign below only drops the old references without destroying their
// objects, so a cell that still holds models needs Clear first. Returns true when at least one
// model had a SoldierController and the battle was set.
bool AllyController::SetAllyInfo(const KnightArmyDefine& unit) {
    CanMerge = unit.LevelUpId > 0;
    soldierID = unit.ID;
    mArmyNum = unit.ArmyNum;
    RecycleGold = unit.RecycleMoney;

    GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/Character/" + unit.ModelPrefab);
    mTmpGoArray.assign(static_cast<size_t>(std::max(0, unit.ArmyNum)), nullptr);
    BattleController* battle = mBattle.Get();
    bool ok = false;
    for (auto& slot : mTmpGoArray) {
        GameObject* go = BattleSupport::CreateObject(tpl, &transform());
        if (!go) continue;
        go->transform().setLocalPosition(mSoldierPos);
        go->transform().setLocalScale(Vector3(unit.ScaleNum));
        if (auto* sc = go->GetComponent<SoldierController>(); sc && battle) {
            sc->InitData(SoldierData::PlayerArmyData(unit), battle, false, Vector3(0));
            sc->DisableSoldier();
            // Only squads on the grid join the battle; the figures of a temporary cell stay out of
            // it.
            if (Grid3dIndex >= 0) sc->JoinBattle();
            ok = true;
        }
        slot = go;
    }
    // The result is not passed on: with an ArmyNum outside 1 to 9 the error is logged and the
    // models stay at mSoldierPos.
    SetAllyFormation(models());
    return ok;
}

void AllyController::SelectedAlly() { transform().setPosition(mOriginalPos + Vector3(0, mOffsetY, 0)); }

// The pointer's height is ignored: the squad slides at the fixed height mOffsetY.
void AllyController::Moving(const Vector3& p) { transform().setPosition(Vector3(p.x, mOffsetY, p.z)); }

void AllyController::RecoverAlly() {
    if (Grid3dIndex < 0) {
        GameObject::Destroy(gameObject());
        return;
    }
    transform().setPosition(mOriginalPos);
}

// Hides the cell without emptying it; the squad's data and models stay until Clear, which also
// switches the object back on.
void AllyController::HideDragAlly() {
    transform().setPosition(mOriginalPos);
    gameObject()->SetActive(false);
}

// Empties the cell in the scene only; the saved army is left to the callers. A grid cell survives
// with soldierID 0, while a temporary cell is destroyed whole.
void AllyController::Clear() {
    if (Grid3dIndex < 0) {
        GameObject::Destroy(gameObject());
        return;
    }
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    soldierID = 0;
    mArmyNum = 0;
    RecycleGold = 0;
    CanMerge = false;
    for (auto it = mTmpGoArray.rbegin(); it != mTmpGoArray.rend(); ++it) {
        GameObject* go = it->Get();
        if (!go) continue;
        if (auto* sc = go->GetComponent<SoldierController>()) {
            sc->IsDead = true;
            sc->LeaveBattle(0);
        }
        GameObject::Destroy(go);
    }
    mTmpGoArray.clear();
}

void AllyController::SaveCell(const KnightArmyDefine& unit) {
    BattleSupport::Player().AddArmy(Grid3dIndex, unit.ID, unit.ArmyNum);
    BattleSupport::SavePlayer();
}

// Drops the dragged squad on this cell. Returns false only after a merge; a swap, a camp placement
// or a null argument returns true.
bool AllyController::ExchangeAlly(AllyController* dragged, bool withCamp) {
    if (!dragged) return true;
    const int64_t ownId = soldierID;
    const auto* ownUnit = ownId > 0 ? BattleSupport::KnightArmy(ownId) : nullptr;
    // A merge needs the same unit on both sides, CanMerge, and a next level that the table really
    // has. Otherwise merged stays null and the code below swaps or places instead.
    const auto* merged = dragged->soldierID == ownId && CanMerge && ownUnit && ownUnit->LevelUpId > 0 ? BattleSupport::KnightArmy(ownUnit->LevelUpId) : nullptr;
    if (dragged->soldierID == ownId && CanMerge && ownUnit && ownUnit->LevelUpId > 0 && !merged)
        // Merging into a unit the tables do not have would lose both squads: they only swap places.
        engine::Log::Error("merge refused: unit {} levels up to {}, which the unit table does not have", ownId, ownUnit->LevelUpId);
    if (merged) {
        dragged->Clear();
        Clear();
        BattleSupport::Player().ClearArmy(dragged->Grid3dIndex);
        BattleSupport::Player().ClearArmy(Grid3dIndex);
        SetAllyInfo(*merged);
        BattleSupport::Player().AddArmy(Grid3dIndex, merged->ID, merged->ArmyNum);
        BattleSupport::SavePlayer();
        BattleSupport::ReportArmyLevelUp(ownUnit->LevelUpId);
        if (withCamp) EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
        return false;
    }

    // Unit and index are read before Clear, which zeroes soldierID and destroys a temporary cell.
    const auto* draggedUnit = BattleSupport::KnightArmy(dragged->soldierID);
    const int draggedIndex = dragged->Grid3dIndex;
    dragged->Clear();
    if (draggedIndex >= 0) {
        // When this cell is empty, the squad simply moves here and the dragged cell stays empty.
        if (ownId > 0) {
            Clear();
            if (ownUnit) dragged->SetAllyInfo(*ownUnit);
        }
        if (draggedUnit) SetAllyInfo(*draggedUnit);
        BattleSupport::Player().ExchangeArmy(draggedIndex, Grid3dIndex);
        BattleSupport::SavePlayer();
        return true;
    }

    // A camp unit carried by a temporary cell.
    if (ownId > 0) {
        Clear();
        // Sends the ID copied at the start, as Clear has already set soldierID to 0.
        if (withCamp) EventBus::Broadcast(MsgType::CAMP_REPLACE_SOLDIER, ownId);
        if (draggedUnit) {
            SetAllyInfo(*draggedUnit);
            SaveCell(*draggedUnit);
        }
    } else if (withCamp && draggedUnit) {
        // This cell does not fill itself here. The check that follows reads soldierID straight
        // after the broadcast, so a handler has to place the unit before Broadcast returns.
        EventBus::Broadcast(MsgType::BUY_SOLDIER, draggedUnit->ID, Grid3dIndex);
        // The camp gives its unit up only when it stands here now: a refused placement keeps it.
        if (soldierID == draggedUnit->ID) EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
    }
    return true;
}

// Replaces the squad of an occupied cell with the given unit and saves it; an empty cell is left
// alone.
void AllyController::ExchangeAllyWithUI(int64_t unitId) {
    if (IsEmpty()) return;
    Clear();
    if (const auto* unit = BattleSupport::KnightArmy(unitId)) {
        SetAllyInfo(*unit);
        SaveCell(*unit);
    }
}

void AllyController::RecycleAlly() {
    if (Grid3dIndex < 0) {
        EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
    } else {
        BattleSupport::Player().ClearArmy(Grid3dIndex);
        BattleSupport::SavePlayer();
    }
    // The unit is looked up before Clear resets soldierID, and the gold is added before
    // REFRESH_GOLD so that listeners see the new amount.
    if (const auto* unit = BattleSupport::KnightArmy(soldierID)) {
        BattleSupport::Player().AddGold(unit->RecycleMoney);
        BattleSupport::SavePlayer();
    }
    EventBus::Broadcast(MsgType::REFRESH_GOLD);
    const bool grid = Grid3dIndex >= 0;
    Clear();
    // Only a grid cell still has an object to move back, since Clear has destroyed a temporary
    // one.
    if (grid) transform().setPosition(mOriginalPos);
}

// Gives -1 both for an empty cell and for a unit missing from the table.
int AllyController::GetQualityLv() const {
    if (IsEmpty()) return -1;
    const auto* unit = BattleSupport::KnightArmy(soldierID);
    return unit ? unit->QualityLv : -1;
}

// Removes the cell itself whatever its index, unlike Clear, and does not take the soldiers through
// LeaveBattle.
void AllyController::Destroy() {
    mBattle.Reset();
    for (auto it = mTmpGoArray.rbegin(); it != mTmpGoArray.rend(); ++it)
        if (GameObject* go = it->Get()) GameObject::Destroy(go);
    mTmpGoArray.clear();
    GameObject::Destroy(gameObject());
}
