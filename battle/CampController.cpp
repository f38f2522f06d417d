/*
 * Runs the camp panel: it slides in and out, lists the player's stored units as cells, and changes
 * that store in answer to buttons and bus events. The player's record is the source of truth; the
 * cells are thrown away and rebuilt from it after a change, so they hold no state worth keeping. A
 * single temporary cell stands for the unit being dragged, and the delete, recover and replace
 * events read from it which entry is meant. mOpen, not the object's active flag, says whether the
 * panel counts as open, because the object stays active while sliding out.
 */
#include "battle/CampController.h"

#include "battle/BattleSupport.h"
#include "battle/CampSoldierCellController.h"
#include "data/GlobalConstant.h"
#include "data/KnightArmyDefine.h"
#include "data/PlayerConfig.h"
#include "foundation/MsgType.h"
#include "battle/BattleMsgType.h"
#include "platform/EventBus.h"
#include "platform/Resources.h"
#include "platform/Translation.h"
#include "platform/input/BackKey.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

void CampController::RegisterListeners() {
    mEvents.Listen(MsgType::CAMP_PANEL_MOVE_UP, this, &CampController::MoveUp);
    mEvents.Listen(MsgType::CAMP_SHOW_TEMP_CELL, this, &CampController::ShowTempCell);
    mEvents.Listen(MsgType::CAMP_CREATE_SOLDIER, this, &CampController::CreateCampSoldier);
    mEvents.Listen(MsgType::CAMP_DELETE_SOLDIER, this, &CampController::DeleteCampSoldier);
    mEvents.Listen(MsgType::CAMP_RECOVER_DRAG_SOLDIER, this, &CampController::RecoverCampSoldier);
    mEvents.Listen(MsgType::CAMP_REPLACE_SOLDIER, this, &CampController::ReplaceCampSoldier);
}

void CampController::RemoveListeners() {
    mEvents.Clear();
}

void CampController::Awake() {
    mRectTrans = GetComponent<engine::RectTransform>();
    // Listening starts before the panel switches itself off and lasts until OnDestroy, so the
    // hidden panel can still receive CAMP_PANEL_MOVE_UP.
    RegisterListeners();
    if (CampSoldierCellController* t = tempCell.Get()) t->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

void CampController::Start() {
    if (auto* b = sortBtn.Get()) b->onClick.AddListener([this] { OnClickSortBtn(); });
    if (auto* b = closeBtn.Get()) b->onClick.AddListener([this] { OnClickCloseBtn(); });
    if (auto* b = combineBtn.Get()) b->onClick.AddListener([this] { OnclickCombineBtn(); });
    ShowSortFaces();
}

void CampController::OnDestroy() {
    RemoveListeners();
    // The back-key handler captures this object, so it must not outlive it. Zero means no handler
    // is registered.
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void CampController::ShowSortFaces() {
    // The visible face names the order the next press selects.
    const bool byKind = BattleSupport::Player().campSortType <= 0;
    if (GameObject* g = sortByStar.Get()) g->SetActive(byKind);
    if (GameObject* g = sortByKind.Get()) g->SetActive(!byKind);
}

// dy is an offset from the current place, so an interrupted slide must not leave a remainder: a
// move of 100 stopped at 60, followed by -100, would end 40 too low.
void CampController::Slide(float dy, bool hideAtEnd) {
    engine::RectTransform* rt = mRectTrans.Get();
    if (!rt) return;
    if (mSlide && mSlide->IsPlaying()) mSlide->Kill(true);  // a slide still running ends where it was going
    mSlide = engine::tw::AnchorPosBy(rt, {0, dy}, moveTime)->SetEase(engine::Ease::OutQuad)->OnComplete([this, hideAtEnd] {
        // The line's height is broadcast only when an opening slide has ended, since it keeps
        // changing until then.
        if (hideAtEnd) gameObject()->SetActive(false);
        else engine::EventBus::Broadcast(MsgType::CAMP_PANEL_HEIGHT, LineScreenY());
    });
}

float CampController::LineScreenY() const {
    GameObject* l = line.Get();
    if (!l) return 0;
    if (auto* rt = l->GetComponent<engine::RectTransform>()) {
        engine::Vector3 w[4];
        rt->GetWorldCorners(w);
        // Takes the height midway between the first two corners: 300 and 310 give 305.
        return (w[0].y + w[1].y) * 0.5f;
    }
    return l->transform().position().y;
}

void CampController::MoveUp() {
    // A repeated event while open would add a second upward offset, so it is ignored.
    if (mOpen) return;
    mOpen = true;
    gameObject()->SetActive(true);
    // While the camp shows, the back key closes it before it pauses the battle.
    if (!mBackKey) mBackKey = engine::BackKey::Add([this] {
        if (!mOpen) return false;
        OnClickCloseBtn();
        return true;
    });
    Slide(moveUpY, false);
    ResetGrid();
}

void CampController::OnClickCloseBtn() {
    if (!mOpen) return;
    // Cleared before the slide starts, so another press while the panel is still moving returns at
    // once and cannot lower it twice.
    mOpen = false;
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_DOWN);
    Slide(-moveUpY, true);
}

void CampController::OnClickSortBtn() {
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    auto& p = BattleSupport::Player();
    // Zero or less becomes 1 and anything above becomes 0, the same split ShowSortFaces uses.
    p.campSortType = p.campSortType <= 0 ? 1 : 0;
    // An add of nothing sorts the list by the new order.
    p.ClearCampSoldier(-1);
    ShowSortFaces();
    Saved();
}

void CampController::OnclickCombineBtn() {
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    engine::Button* b = combineBtn.Get();
    if (b) b->interactable = false;
    auto& p = BattleSupport::Player();
    p.CombineCampSoldier();
    p.ClearCampSoldier(-1);  // by kind, as the merge left it
    Saved();
    if (b) b->interactable = true;
    // Sent after the merge, the save and the rebuild, so a listener that reads the record finds
    // the merged list.
    EventBus::Broadcast(MsgType::CAMP_REFRESH_SOLDIER_COUNT);
}

// The grid is rebuilt whether or not the write succeeded, because it shows the record in memory.
// Sorting, merging and replacing can move entries, which would leave the old cells with outdated
// indices.
void CampController::Saved() {
    BattleSupport::SavePlayer();
    ResetGrid();
}

void CampController::ResetGrid() {
    for (auto& ref : mCellList)
        if (CampSoldierCellController* cell = ref.Get()) {
            // Gone at once for the layout and the hit tests; destroyed at the end of the frame.
            cell->gameObject()->SetActive(false);
            GameObject::Destroy(cell->gameObject());
        }
    mCellList.clear();
    ShowCampSoldier();
}

void CampController::ShowCampSoldier() {
    if (!gameObject()->activeInHierarchy() && !mOpen) return;  // built when the panel opens
    GameObject* tpl = engine::Resources::LoadTemplate(cellPrefab);
    GameObject* grid = soldierGrid.Get();
    if (!tpl || !grid) return;
    const auto& cells = BattleSupport::Player().campCells;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const PlayerCampCell& e = cells[static_cast<size_t>(i)];
        // Empty and locked entries get no cell, yet i still counts them. With entries 0 and 2
        // filled, the cells are CampCell0 and CampCell2, so an index here is a place in campCells,
        // not in mCellList.
        if (e.armyID <= 0 || e.isLock) continue;
        const KnightArmyDefine* rec = BattleSupport::KnightArmy(e.armyID);
        if (!rec) continue;
        GameObject* go = GameObject::Instantiate(tpl, &grid->transform());
        go->setName("CampCell" + std::to_string(i));
        go->SetActive(true);
        auto* cell = go->GetComponent<CampSoldierCellController>();
        if (!cell) continue;
        BattleSupport::SliceFramedImages(go);
        cell->SetData(this, rec, i);
        mCellList.emplace_back(cell);
    }
}

CampSoldierCellController* CampController::CellOfEntry(int index) const {
    if (index < 0) return nullptr;
    for (const auto& ref : mCellList)
        if (CampSoldierCellController* cell = ref.Get(); cell && cell->GridIndex == index) return cell;
    return nullptr;
}

// The hint is trusted only if that entry still holds the same unit ID; otherwise the lowest
// matching entry is taken. With hint 5, ID 7 and entry 5 now holding ID 9, a 7 at entry 2 gives 2.
// No match, or an ID of zero or less, gives -1.
int CampController::EntryFor(int hint, int64_t id) {
    const auto& cells = BattleSupport::Player().campCells;
    if (id <= 0) return -1;
    if (hint >= 0 && hint < static_cast<int>(cells.size()) && cells[static_cast<size_t>(hint)].armyID == id) return hint;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        if (cells[static_cast<size_t>(i)].armyID == id) return i;
    return -1;
}

// Drops one cell without touching the others, whose indices stay as they were until the next
// ResetGrid.
void CampController::RemoveCellOfEntry(int index) {
    auto it = std::find_if(mCellList.begin(), mCellList.end(), [index](const auto& r) { return r.Get() && r->GridIndex == index; });
    if (it == mCellList.end()) return;
    if (CampSoldierCellController* cell = it->Get()) {
        cell->gameObject()->SetActive(false);
        GameObject::Destroy(cell->gameObject());
    }
    mCellList.erase(it);
}

// ---- reactions to the gestures ----

void CampController::ShowTempCell(int64_t soldierID, engine::Vector2 screenPos, int32_t grid3dIndex, int32_t campIndex) {
    CampSoldierCellController* copy = tempCell.Get();
    if (!copy) return;
    copy->gameObject()->SetActive(true);
    copy->SetData(this, BattleSupport::KnightArmy(soldierID), campIndex);
    copy->Grid3DIndex = grid3dIndex;
    copy->MoveTo(engine::Vector3(screenPos.x, screenPos.y, 0));
    // Sent last, so the receiver gets a copy that already has its unit, its grid index and its
    // position.
    EventBus::Broadcast(tolvane::BattleMsgType::CAMP_RETURN_CELL_TO_BATTLE, copy);
}

void CampController::CreateCampSoldier(int64_t soldierID) {
    auto& p = BattleSupport::Player();
    if (p.IsCampFull()) {
        BattleSupport::ShowTip(N_("camp is full"));
        return;
    }
    const KnightArmyDefine* rec = BattleSupport::KnightArmy(soldierID);
    if (!rec) return;
    p.AddCampSoldier(rec->ID, rec->SoldierKind, rec->QualityLv);
    BattleSupport::SavePlayer();
    EventBus::Broadcast(MsgType::CAMP_REFRESH_SOLDIER_COUNT);
    // A closed panel needs no rebuild here, since MoveUp builds the grid from the record when it
    // opens.
    if (mOpen) ResetGrid();
}

void CampController::DeleteCampSoldier() {
    CampSoldierCellController* copy = tempCell.Get();
    if (copy) {
        const int entry = EntryFor(copy->GridIndex, copy->KnightID());
        // The index test matters even when EntryFor finds a match: a dragged copy with a negative
        // GridIndex did not come from a camp entry, and a stored unit with the same ID must not be
        // removed for it.
        if (copy->GridIndex >= 0 && entry >= 0) {
            RemoveCellOfEntry(copy->GridIndex);
            BattleSupport::Player().ClearCampSoldier(entry);
            BattleSupport::SavePlayer();
            EventBus::Broadcast(MsgType::CAMP_REFRESH_SOLDIER_COUNT);
        }
    }
    ResetGrid();
    // Cleared last, because the steps above still read the copy's index and unit ID.
    if (copy) copy->ClearTempInfo();
}

void CampController::RecoverCampSoldier() {
    CampSoldierCellController* copy = tempCell.Get();
    if (!copy) return;
    // A cancelled drag changes nothing in the record, so making the source cell's icon opaque
    // again is enough and no rebuild or save follows.
    if (CampSoldierCellController* cell = CellOfEntry(copy->GridIndex)) cell->SetIconAlpha(1.0f);
}

void CampController::ReplaceCampSoldier(int64_t soldierID) {
    CampSoldierCellController* copy = tempCell.Get();
    const KnightArmyDefine* rec = BattleSupport::KnightArmy(soldierID);
    if (!copy || !rec) return;
    // The entry is looked up before ClearTempInfo, while the copy still describes the dragged
    // unit.
    const int entry = EntryFor(copy->GridIndex, copy->KnightID());
    copy->ClearTempInfo();
    auto& p = BattleSupport::Player();
    // The unit coming back from the field is never dropped: without the dragged unit's entry it
    // takes a free one.
    if (entry >= 0) p.ReplaceCampSoldier(entry, rec->ID, rec->SoldierKind, rec->QualityLv);
    else if (!p.IsCampFull()) p.AddCampSoldier(rec->ID, rec->SoldierKind, rec->QualityLv);
    else return;
    Saved();
    EventBus::Broadcast(MsgType::CAMP_REFRESH_SOLDIER_COUNT);
}
