/*
 * Fills a camp cell with a unit's pictures and carries out the drags that begin or end on it.
 * GetTempCell opens a drag by lending this cell's unit and entry index to the panel's copy, MoveTo
 * places that copy, and ClearTempInfo ends the drag and gives the source its opacity back. The two
 * drop operations look up their entry by unit, write the saved list and then hand over to the
 * panel's Saved, which rebuilds the cells, so an index or cell held from before a successful drop
 * is stale.
 */
#include "battle/CampSoldierCellController.h"

#include "battle/BattleSupport.h"
#include "battle/CampController.h"
#include "data/GlobalConstant.h"
#include "data/KnightArmyDefine.h"
#include "data/PlayerConfig.h"
#include "foundation/MsgType.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/ui/RectTransform.h"

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

namespace {
void Show(const engine::Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
/// The portrait's colour while it has no picture: one per kind.
engine::Color KindColor(int kind) {
    static const char* colors[] = {"8A8A8A", "3D7BD9", "3FA34D", "C9822B", "7B5A3A", "8E44AD", "5D6D7E", "B03A2E"};
    // Kinds outside 0 to 7 take the first colour, so kind 8 or −1 never reads past the table.
    return tolvane::Utils::ColorConvert(colors[kind >= 0 && kind < 8 ? kind : 0]);
}
}  // namespace

void CampSoldierCellController::SetData(CampController* camp, const KnightArmyDefine* knight, int index) {
    mCampCtrl = camp;
    // The record is kept by plain pointer, not copied, so it has to outlive the cell's use of it.
    mKnight = knight;
    GridIndex = index;
    if (knight) {
        // Without the portrait atlas (a build without its art) the cell keeps its plain look, quietly.
        BattleSupport::LoadArmyIcon(GlobalConstant::HeadIconPrefex + knight->Icon, icon.Get());
        BattleSupport::LoadArmyIcon(GlobalConstant::HeadKindPrefex + knight->Icon, headKind.Get());
        if (engine::Image* img = icon.Get(); img && !img->sprite()) img->color = KindColor(knight->SoldierKind);
        ShowStar(knight->QualityLv);
    } else {
        ShowStar(0);
    }
    // Comes after the kind colour, whose assignment replaces the whole colour, alpha included.
    SetIconAlpha(1.0f);
}

void CampSoldierCellController::ShowStar(int level) {
    Show(allStar1_5, false);
    for (const auto& s : star1_5) Show(s, false);
    Show(star6, false);
    Show(star7, false);
    Show(star8, false);
    if (level <= 0) return;
    if (level <= 5) {
        Show(allStar1_5, true);
        // Writes every star, lit or not: level 3 shows indexes 0, 1 and 2 and hides 3 and 4.
        for (int i = 0; i < static_cast<int>(star1_5.size()); ++i) Show(star1_5[static_cast<size_t>(i)], i < level);
    } else if (level == 6) {
        Show(star6, true);
    } else if (level == 7) {
        Show(star7, true);
    } else if (level == 8) {
        Show(star8, true);
    }
}

// 0 stands for a cell without a unit.
int64_t CampSoldierCellController::KnightID() const { return mKnight ? mKnight->ID : 0; }

void CampSoldierCellController::SetIconAlpha(float a) {
    if (engine::Image* img = icon.Get()) img->color.a = a;
}

CampSoldierCellController* CampSoldierCellController::GetTempCell() {
    CampController* camp = mCampCtrl.Get();
    CampSoldierCellController* copy = camp ? camp->tempCell.Get() : nullptr;
    if (!copy) return nullptr;
    // Fades only once a copy is known to exist; otherwise no ClearTempInfo would follow to undo
    // it. The copy itself turns opaque through its own SetData.
    SetIconAlpha(0.5f);
    copy->gameObject()->SetActive(true);
    copy->SetData(camp, mKnight, GridIndex);
    copy->Grid3DIndex = -1;
    // Over this cell: its centre on the screen, as the copy's pointer position.
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        engine::Vector3 w[4];
        rt->GetWorldCorners(w);
        // Corners 0 and 2 are diagonally opposite, so their mean is the centre wherever the pivot
        // lies. MoveTo needs the panel that SetData has just stored.
        copy->MoveTo((w[0] + w[2]) * 0.5f);
    }
    return copy;
}

void CampSoldierCellController::MoveTo(const engine::Vector3& screen) {
    if (!mCampCtrl) return;
    auto* rt = GetComponent<engine::RectTransform>();
    auto* parent = rt && rt->transform().parent() ? rt->transform().parent()->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt || !parent) return;
    // The copy's pivot goes under the finger, whatever the screen's shape.
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {screen.x, screen.y}, local)) return;
    const engine::Rect pr = parent->rect();
    // The converted point is measured from the parent's pivot, but an anchored position counts
    // from the anchors. With a parent spanning x −400 to 400 and both anchors at 0, the reference
    // is −400, so local x 100 becomes 500.
    const engine::Vector2 anchorRef(pr.x + pr.width * (rt->anchorMin.x + rt->anchorMax.x) * 0.5f,
                                    pr.y + pr.height * (rt->anchorMin.y + rt->anchorMax.y) * 0.5f);
    rt->setAnchoredPosition(local - anchorRef);
}

bool CampSoldierCellController::UpdateCampSoldier(int64_t id, int sourceIndex) {
    if (sourceIndex == GridIndex || !mKnight || id != mKnight->ID || mKnight->LevelUpId <= 0) return false;
    const KnightArmyDefine* next = BattleSupport::KnightArmy(mKnight->LevelUpId);
    if (!next) return false;  // merging into a unit the tables lack would lose both
    CampController* camp = mCampCtrl.Get();
    const int64_t own = mKnight->ID;
    // The source entry goes first, then the target is found again by its unit: clearing re-sorts
    // the list, so an index taken before would point at another unit.
    if (sourceIndex >= 0) {
        const int src = CampController::EntryFor(sourceIndex, id);
        BattleSupport::Player().ClearCampSoldier(src);
        BattleSupport::SavePlayer();
        EventBus::Broadcast(MsgType::CAMP_REFRESH_SOLDIER_COUNT);
    }
    // With a camp source the old GridIndex may be off after the removal, so −1 forces a search by
    // unit. A unit from the knight grid removed nothing here, and GridIndex stays a good hint.
    const int target = CampController::EntryFor(sourceIndex >= 0 ? -1 : GridIndex, own);
    if (target < 0) return false;
    mKnight = next;
    ShowStar(next->QualityLv);
    BattleSupport::Player().ReplaceCampSoldier(target, next->ID, next->SoldierKind, next->QualityLv);
    BattleSupport::PlaySound(GlobalConstant::merge_soldier);
    // Kept last because the rebuild destroys the shown cells, this one among them; code added
    // after it must not rely on the cell's members.
    if (camp) camp->Saved();
    else BattleSupport::SavePlayer();
    return true;
}

// Every refusal comes before the first write, so false leaves the list as it was. After success
// KnightID gives the new unit, so a caller that needs the former one reads it beforehand.
bool CampSoldierCellController::ReplaceCampSoldier(int64_t id, int sourceIndex) {
    if (sourceIndex == GridIndex) return false;
    const KnightArmyDefine* rec = BattleSupport::KnightArmy(id);
    if (!rec || !mKnight) return false;
    const int target = CampController::EntryFor(GridIndex, mKnight->ID);
    if (target < 0) return false;
    mKnight = rec;
    BattleSupport::Player().ReplaceCampSoldier(target, rec->ID, rec->SoldierKind, rec->QualityLv);
    if (CampController* camp = mCampCtrl.Get()) camp->Saved();
    else BattleSupport::SavePlayer();
    return true;
}

void CampSoldierCellController::ClearTempInfo() {
    // The source is found through the panel and GridIndex, so this has to run before both are
    // reset below. Once the panel is dropped, MoveTo does nothing until the next SetData.
    if (CampController* camp = mCampCtrl.Get())
        if (CampSoldierCellController* source = camp->CellOfEntry(GridIndex)) source->SetIconAlpha(1.0f);
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->setAnchoredPosition({0, 0});
    GridIndex = -1;
    Grid3DIndex = -1;
    mCampCtrl.Reset();
    mKnight = nullptr;
    gameObject()->SetActive(false);
}
