// The placement gestures: picking up, carrying and dropping units on the grid and in the camp.
#include "battle/ArmyGestures.h"

#include "battle/AllyController.h"
#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "battle/CampController.h"
#include "battle/CampSoldierCellController.h"
#include "battle/InputHelper.h"
#include "data/GlobalConstant.h"
#include "data/KnightArmyDefine.h"
#include "data/PlayerConfig.h"
#include "foundation/MsgType.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

using engine::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

// No main camera and a ray that meets no ground both come back as nullopt, so a caller has one
// failure to handle: the point has no place on the field.
std::optional<Vector3> ArmyGestures::GroundRay(const Vector3& screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(screen), hit, 1000.0f, engine::Layers::GetMask({GlobalConstant::LayerName_Ground}))) return std::nullopt;
    return hit.point;
}

// Each part carries the grid index of its cell as owner, which is what lets SquadUnder turn a hit
// back into a cell. Without a camera the list is empty and no squad is found.
std::vector<FigureBounds::Part> ArmyGestures::SquadParts(BattleController& battle, const AllyController* except) {
    std::vector<FigureBounds::Part> parts;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return parts;
    for (int i = 0; i < KnightGrid::kCellCount; ++i) {
        AllyController* cell = battle.AllyCell(i);
        // A squad being carried lies under the finger itself; skipping it through `except` is what
        // lets the squad beneath it be found.
        if (!cell || cell == except || cell->IsEmpty() || !cell->gameObject()->activeInHierarchy()) continue;
        for (GameObject* m : cell->models())
            if (m) FigureBounds::AddParts(*m, *cam, i, parts);
    }
    return parts;
}

// Both tests run on one list of parts, so they judge the same set of squads. A negative owner
// means no hit, and only then is the wider rectangle test asked.
AllyController* ArmyGestures::SquadUnder(BattleController& battle, const Vector3& screen, const AllyController* except) {
    // A figure's own parts first; then the rectangle a squad's figures span, so that a finger
    // between two figures of one squad still takes it.
    const std::vector<FigureBounds::Part> parts = SquadParts(battle, except);
    const Vector2 p(screen.x, screen.y);
    int i = FigureBounds::OwnerUnder(parts, p);
    if (i < 0) i = FigureBounds::OwnerAround(parts, p);
    return i >= 0 ? battle.AllyCell(i) : nullptr;
}

// A figure wins over the ground behind it: where a tall unit of cell 7 is drawn over the ground of
// cell 12, the answer is 7. PosInGrid is asked before the point is turned into an index, so ground
// outside the grid gives -1.
int ArmyGestures::CellUnder(const Vector3& screen, const AllyController* except) const {
    if (AllyController* squad = SquadUnder(mBattle, screen, except)) return squad->Grid3dIndex;
    auto hit = GroundRay(screen);
    if (!hit || !mBattle.PosInGrid(*hit)) return -1;
    return mBattle.PositionToGridIndex(*hit);
}

CampSoldierCellController* ArmyGestures::CampCellUnder(const Vector3& screen) {
    const auto hits = engine::EventSystem::RaycastAll(Vector2(screen.x, screen.y));
    // Only the front hit counts. Another UI element lying over a camp cell hides it from the
    // gesture, even though the cell is further down the list.
    if (hits.empty() || !hits.front().gameObject || hits.front().gameObject->tag() != "CampCell") return nullptr;
    GameObject* go = hits.front().gameObject;
    engine::Transform* parent = go->transform().parent();
    // The component is looked for on the parent of the tagged object first, and on the object
    // itself only when the parent has none.
    auto* cell = parent ? parent->gameObject()->GetComponent<CampSoldierCellController>() : nullptr;
    return cell ? cell : go->GetComponent<CampSoldierCellController>();
}

void ArmyGestures::PickUp(AllyController* cell) {
    GameObject* area = mBattle.RecycleArea();
    // The active recycle area doubles as the mark that a unit is already lifted: a second pick-up
    // does nothing until PutDownLooks hides the area. A null cell is accepted because OnDraging
    // may have no unit to hand over.
    if (!cell || !area || area->activeSelf()) return;
    cell->SelectedAlly();
    area->SetActive(true);
    EventBus::Broadcast(MsgType::RECYCLE_INIT, area->transform().position());
    EventBus::Broadcast(MsgType::SHOW_STAR_INFO, cell->gameObject(), static_cast<int32_t>(cell->GetQualityLv()));
    ShowCanMergeCell(cell->soldierID, cell->Grid3dIndex);
}

// Hiding the recycle area also opens PickUp for the next unit, so a carried unit has to pass
// through here before another can be lifted.
void ArmyGestures::PutDownLooks() {
    EventBus::Broadcast(MsgType::HIDE_STAR_INFO);
    if (GameObject* area = mBattle.RecycleArea()) area->SetActive(false);
    EventBus::Broadcast(MsgType::RECYCLE_HIDE);
    RecoverAllCell();
}

void ArmyGestures::PutBack(AllyController* cell) {
    if (!cell) return;
    // HideDragAlly is used when a grid squad enters the camp panel, so its object may still be
    // inactive here. A temporary cell has index -1 and is not woken; RecoverAlly alone deals with
    // it.
    if (cell->Grid3dIndex >= 0 && !cell->gameObject()->activeSelf()) cell->gameObject()->SetActive(true);
    cell->RecoverAlly();
}

// A locked cell that matches gets its background shown, an unlocked one gets a prompt effect. With
// ownIndex 7 and matches on unlocked cells 3, 7 and 12, prompts appear on 3 and 12. A temporary
// cell passes -1, which excludes no cell.
void ArmyGestures::ShowCanMergeCell(int64_t soldierID, int ownIndex) {
    GameObject* prompt = mBattle.EffectTemplate(0);
    for (int i = 0; i < KnightGrid::kCellCount; ++i) {
        AllyController* cell = mBattle.AllyCell(i);
        if (!cell || cell->soldierID != soldierID || !cell->CanMerge) continue;
        GameObject* bg = mBattle.KnightGridBg(i);
        if (BattleSupport::Player().IsLock(i)) {
            mBattle.ShowCellBackground(i, true);
        } else if (i != ownIndex && prompt && bg) {
            GameObject* fx = GameObject::Instantiate(prompt, bg->transform().position(), engine::Quaternion(1, 0, 0, 0), nullptr);
            fx->SetActive(true);
            // Kept so that RecoverAllCell can destroy them; the effects have no parent object that
            // would take them along.
            mMergeEffects.emplace_back(fx);
        }
    }
}

void ArmyGestures::RecoverAllCell() {
    // The backgrounds are worked out again from the player's locks, not from what ShowCanMergeCell
    // changed, so the call is right in whatever state the cells are.
    for (int i = 0; i < KnightGrid::kCellCount; ++i) mBattle.ShowCellBackground(i, BattleSupport::Player().IsLock(i));
    for (auto& fx : mMergeEffects)
        if (GameObject* go = fx.Get()) GameObject::Destroy(go);
    mMergeEffects.clear();
}

// Counts the effects that still exist; a reference whose object has gone is not counted, so the
// number can be below the size of the list.
int ArmyGestures::mergeEffectCount() const {
    int n = 0;
    for (const auto& fx : mMergeEffects) n += fx.Get() ? 1 : 0;
    return n;
}

// IsDragUIFromBegin is left as OnDragStart set it. A copy that arrives during a drag begun on the
// field therefore still counts as a field unit when it is dropped.
void ArmyGestures::AddDragUIArmy(CampSoldierCellController* copy) {
    EventBus::Broadcast(MsgType::HIDE_MERGE_STATE);
    mDrayUIArmy = copy;
}

void ArmyGestures::OnDragStart(const Vector3& p) {
    // closeMergeTouch divides the finger's work: while it is set, OnDeltaDraging pans the camera
    // and the start, drag and end calls return at once.
    if (mBattle.closeMergeTouch()) return;
    IsDragUIFromBegin = false;
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    // A touch on the UI never reaches the field behind it. Within the UI only the strip below
    // campHeight can start a drag, and a campHeight of 0 turns that off.
    if (engine::EventSystem::IsScreenPointOverUI(Vector2(p.x, p.y))) {
        if (mBattle.campHeight() > 0 && p.y < mBattle.campHeight())
            if (CampSoldierCellController* cell = CampCellUnder(p)) {
                mDrayUIArmy = cell->GetTempCell();
                IsDragUIFromBegin = mDrayUIArmy.Get() != nullptr;
            }
        return;
    }
    // A finger on a figure takes that squad, even where the figure is drawn over the cell behind it.
    AllyController* cell = SquadUnder(mBattle, p);
    if (!cell) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay(p), hit, 1000.0f, engine::Layers::GetMask({GlobalConstant::LayerName_Ground}))) return;
        if (!mBattle.PosInGrid(hit.point)) {
            engine::Log::Info("OnDragStart position not in grid tag is{} hit.point=({}, {}, {})", hit.gameObject ? hit.gameObject->tag() : std::string(),
                              hit.point.x, hit.point.y, hit.point.z);
            return;
        }
        cell = mBattle.AllyCell(mBattle.PositionToGridIndex(hit.point));
    }
    if (!cell || cell->IsEmpty()) return;
    mDragAlly = cell;
    // Kept for DropFieldUnit, which measures the finger's whole way from here to tell a tap from a
    // drag.
    mDragStartScreen = p;
    PickUp(cell);
}

void ArmyGestures::OnDeltaDraging(const Vector3& d) {
    if (!mBattle.closeMergeTouch()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The screen axes are crossed: vertical finger movement shifts the camera along X, horizontal
    // movement along Z with the sign turned. At 0.05 units a pixel, d = (20, 10) moves it by +0.5
    // in X and -1 in Z.
    const Vector3 pos = cam->transform().position() + Vector3(d.y * kDragSpeed, 0, -d.x * kDragSpeed);
    cam->transform().setPosition(pos);
    EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, pos);
}

// A drag is in one of two states, a field unit in mDragAlly or a camp copy in mDrayUIArmy, and
// crossing the panel's edge changes one into the other. With campHeight 300, y = 299 turns a field
// unit into a copy and y = 301 turns a copy into a field unit; at exactly 300 either stays what it
// is.
void ArmyGestures::OnDraging(const Vector3& p) {
    if (mBattle.closeMergeTouch()) return;
    if (AllyController* dragged = mDragAlly.Get()) {
        if (mBattle.campHeight() > 0 && p.y < mBattle.campHeight()) {
            // Into the camp panel: the camp shows a copy under the finger and hands it back.
            const int64_t id = dragged->soldierID;
            // The indices are read before the cell is let go, since a temporary cell may not
            // outlive RecoverAlly. They tell the camp which field cell the copy stands for.
            const int g3 = dragged->Grid3dIndex, g2 = dragged->GridIndex;
            mDragAlly.Reset();
            if (g3 >= 0) dragged->HideDragAlly();
            else dragged->RecoverAlly();  // a camp unit's temporary cell is not needed any more
            EventBus::Broadcast(MsgType::CAMP_SHOW_TEMP_CELL, id, Vector2(p.x, p.y), static_cast<int32_t>(g3), static_cast<int32_t>(g2));
            PutDownLooks();
            return;
        }
        auto hit = GroundRay(p);
        if (!hit) return;
        if (!dragged->gameObject()->activeSelf()) dragged->gameObject()->SetActive(true);
        dragged->Moving(*hit);
        // The recycle area is tested before the grid, so over it the sale price is announced and
        // no merge state is worked out.
        if (mBattle.PosInRecycleGrid(*hit)) {
            EventBus::Broadcast(MsgType::RECYCLE_GOLD, static_cast<int32_t>(dragged->RecycleGold));
            return;
        }
        if (const int index = CellUnder(p, dragged); index >= 0) {
            if (AllyController* target = mBattle.AllyCell(index)) {
                // The squad's own cell can still come up here: CellUnder leaves out its figures,
                // but not the ground beneath them. It counts as a plain place, not as a merge with
                // itself.
                if (target->IsEmpty() || target == dragged) EventBus::Broadcast(MsgType::HIDE_MERGE_STATE);
                else EventBus::Broadcast(MsgType::SHOW_MERGE_STATE, target->soldierID == dragged->soldierID && target->CanMerge);
            }
        }
        return;
    }
    CampSoldierCellController* copy = mDrayUIArmy.Get();
    if (!copy) return;
    if (mBattle.campHeight() > 0 && p.y > mBattle.campHeight()) {
        // Out of the panel, up onto the field.
        AllyController* carried = nullptr;
        // A unit that began in the camp has no field cell, so a temporary one with index -1 is
        // built from its record. A unit that began on the field takes up its own hidden cell
        // again, which the next OnDraging call shows.
        if (IsDragUIFromBegin) {
            if (const KnightArmyDefine* rec = copy->knight()) {
                GameObject* go = GameObject::Create("temp", mBattle.knightSpawn ? &mBattle.knightSpawn->transform() : nullptr);
                auto* temp = go->AddComponent<AllyController>();
                go->transform().setLocalPosition(Vector3(0));
                temp->InitData(-1, copy->GridIndex, p, &mBattle);
                temp->SetAllyInfo(*rec);
                carried = temp;
            }
        } else {
            carried = mBattle.AllyCell(copy->Grid3DIndex);
        }
        mDragAlly = carried;
        PickUp(carried);
        copy->gameObject()->SetActive(false);
        mDrayUIArmy.Reset();
        return;
    }
    copy->MoveTo(p);
}

void ArmyGestures::OnDragEnd(const Vector3& p) {
    if (mBattle.closeMergeTouch()) return;
    // The field unit comes first; when the gesture picked up nothing, neither branch runs.
    if (mDragAlly) DropFieldUnit(p);
    else if (mDrayUIArmy) DropCampCopy(p);
}

void ArmyGestures::DropFieldUnit(const Vector3& p) {
    AllyController* dragged = mDragAlly.Get();
    // Asked before the looks go: putting them down brings the screen's buttons back.
    const bool overUI = InputHelper::IsPointerOverUI();
    PutDownLooks();
    if (overUI) {
        PutBack(dragged);
        mDragAlly.Reset();
        EventBus::Broadcast(MsgType::CAMP_RECOVER_DRAG_SOLDIER);
        return;
    }
    // A tap (the finger hardly moved) puts the squad back, whatever is drawn under the finger now
    // that it is lifted.
    const bool tap = dragged->Grid3dIndex >= 0 && glm::length(Vector2(p.x - mDragStartScreen.x, p.y - mDragStartScreen.y)) < kTapSlop;
    auto hit = GroundRay(p);
    const int index = tap ? -1 : CellUnder(p, dragged);
    if (index >= 0) {
        AllyController* target = mBattle.AllyCell(index);
        // A locked cell or the squad's own cell takes no drop, and the squad goes back further
        // down. ExchangeAlly returns false for a merge, which is why the effect and sound belong
        // to the negated result.
        if (target && !BattleSupport::Player().IsLock(index) && index != dragged->Grid3dIndex) {
            if (!target->ExchangeAlly(dragged, IsDragUIFromBegin)) {
                GameObject* bg = mBattle.KnightGridBg(index);
                if (GameObject* fx = mBattle.EffectTemplate(1); bg && fx) BattleSupport::PlayEffect(fx, bg->transform().position());
                BattleSupport::PlaySound(GlobalConstant::merge_soldier);
            }
        }
    } else if (!tap && hit && mBattle.PosInRecycleGrid(*hit)) {
        BattleSupport::PlaySound(GlobalConstant::recycel_soldier);
        // The effect takes the squad's position, so it is played before RecycleAlly gives the
        // squad up. The return then skips the put-back, as there is nothing left to restore.
        tolvane::Utils::PlayEffectWithName(GlobalConstant::SoldierDead_Knight, dragged->transform().position(), engine::Quaternion(1, 0, 0, 0));
        dragged->RecycleAlly();
        mDragAlly.Reset();
        return;
    }
    // The drop did not use the unit where it stands: it goes back (a cleared temporary cell is
    // already gone).
    if (AllyController* still = mDragAlly.Get()) PutBack(still);
    mDragAlly.Reset();
    EventBus::Broadcast(MsgType::CAMP_RECOVER_DRAG_SOLDIER);
}

// The copy is dropped on a camp cell, or elsewhere. A field unit's own cell changes only after the
// camp has taken the unit; otherwise PutBack shows it as it was. A camp unit dropped away from the
// camp cells changes nothing and only loses its copy.
void ArmyGestures::DropCampCopy(const Vector3& p) {
    CampSoldierCellController* copy = mDrayUIArmy.Get();
    auto& player = BattleSupport::Player();
    AllyController* fieldCell = mBattle.AllyCell(copy->Grid3DIndex);
    // The field unit now stands in the camp: its cell empties, shown and saved.
    auto emptyFieldCell = [&] {
        fieldCell->gameObject()->SetActive(true);
        // Clear leaves the saved formation alone, so the entry is cleared and the save written
        // here as well; otherwise the unit would be stored both in the camp and on the field.
        fieldCell->Clear();
        player.ClearArmy(fieldCell->Grid3dIndex);
        BattleSupport::SavePlayer();
    };
    if (CampSoldierCellController* target = CampCellUnder(p)) {
        if (IsDragUIFromBegin) {
            target->UpdateCampSoldier(copy->KnightID(), copy->GridIndex);
        } else if (target->KnightID() != copy->KnightID()) {
            // Read before the replacement, because afterwards the target holds the new unit; the
            // field cell needs the former ID to complete the swap.
            const int64_t former = target->KnightID();
            if (target->ReplaceCampSoldier(copy->KnightID(), -1) && fieldCell) {
                fieldCell->gameObject()->SetActive(true);
                fieldCell->ExchangeAllyWithUI(former);
            } else {
                PutBack(fieldCell);
            }
        } else if (target->UpdateCampSoldier(copy->KnightID(), -1) && fieldCell) {
            emptyFieldCell();
        } else {
            PutBack(fieldCell);
        }
    } else if (!IsDragUIFromBegin) {
        // Stored in the camp, unless it is full.
        const bool wasFull = player.IsCampFull();
        // The broadcast returns no result, so success is read from the camp's count: from 4 to 5
        // the field cell is emptied, while an unchanged 4 puts the squad back.
        const int before = player.GetSoldierInCampCount();
        EventBus::Broadcast(MsgType::CAMP_CREATE_SOLDIER, copy->KnightID());
        if (fieldCell) {
            if (!wasFull && player.GetSoldierInCampCount() == before + 1) emptyFieldCell();
            else PutBack(fieldCell);
        }
    }
    if (CampSoldierCellController* c = mDrayUIArmy.Get()) c->ClearTempInfo();
    mDrayUIArmy.Reset();
}
