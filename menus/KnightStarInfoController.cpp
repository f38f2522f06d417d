/*
 * Keeps a star badge over the unit being dragged and switches its merge, swap and gold signs, all
 * driven by events. The object turns itself off in Awake and waits for the show event, which
 * stores the unit, turns the object on and lets Update move the badge along every frame. The merge
 * and gold handlers do nothing until a unit is stored, and hiding the badge forgets it.
 */
#include "menus/KnightStarInfoController.h"

#include "foundation/MsgType.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"

#include <algorithm>

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

namespace {
void Show(const engine::Ref<GameObject>& g, bool on) {
    if (GameObject* go = g.Get()) go->SetActive(on);
}
}  // namespace

// Subscribes before switching itself off, because the show event is what turns the object on
// again.
void KnightStarInfoController::Awake() {
    mEvents.Listen(MsgType::SHOW_STAR_INFO, this, &KnightStarInfoController::ShowStarInfo);
    mEvents.Listen(MsgType::HIDE_STAR_INFO, this, &KnightStarInfoController::HideStarInfo);
    mEvents.Listen(MsgType::SHOW_MERGE_STATE, this, &KnightStarInfoController::ShowMergeInfo);
    mEvents.Listen(MsgType::HIDE_MERGE_STATE, this, &KnightStarInfoController::HideMergeInfo);
    mEvents.Listen(MsgType::RECYCLE_GOLD, this, &KnightStarInfoController::ShowGoldInfo);
    Show(mergeSign, false);
    Show(exchangeSign, false);
    Show(recycleGold, false);
    if (engine::Text* t = goldNumber.Get()) t->text.clear();
    gameObject()->SetActive(false);
}

void KnightStarInfoController::OnDestroy() {
    mEvents.Clear();
}

void KnightStarInfoController::ShowStars(int level, const std::vector<engine::Ref<GameObject>>& five, GameObject* group, GameObject* s6, GameObject* s7,
                                         GameObject* s8) {
    // A level outside 1 to 8 leaves the stars as they were. Level 3 turns on the group and its
    // first three stars; level 7 turns the group off and shows only its own emblem.
    if (level < 1 || level > 8) return;
    if (group) group->SetActive(level <= 5);
    for (size_t i = 0; i < five.size(); ++i)
        if (GameObject* s = five[i].Get()) s->SetActive(static_cast<int>(i) < level);
    if (s6) s6->SetActive(level == 6);
    if (s7) s7->SetActive(level == 7);
    if (s8) s8->SetActive(level == 8);
}

void KnightStarInfoController::Follow() {
    GameObject* unit = mDragAllyTran.Get();
    engine::RectTransform* r = infoBg.Get();
    if (!unit || !r) return;
    const engine::Vector3 p = tolvane::Utils::World2Canvas(c.Get(), unit->transform().position());
    // Set afresh from the unit on each call, so the downward shift below does not add up from
    // frame to frame.
    r->setAnchoredPosition({p.x, p.y});
    // Over the far rows (with the camp open the grid rises under the top bar) the badge and its
    // signs would cover the level and the gold: they slide down over the squad instead.
    engine::RectTransform* roof = ceiling.Get();
    // The height is a divisor below, so a badge without one keeps the plain position.
    if (!roof || r->rect().height <= 0) return;
    engine::Vector3 w[4];
    roof->GetWorldCorners(w);
    const float roofBottom = std::min(w[0].y, w[1].y);
    // Read after the move above, so the corners are those of the new place.
    r->GetWorldCorners(w);
    const float scale = (w[1].y - w[0].y) / r->rect().height;  // screen pixels per canvas unit
    float top = w[1].y;
    for (const auto& sign : {mergeSign, exchangeSign, recycleGold})
        if (GameObject* go = sign.Get())
            if (auto* rt = go->GetComponent<engine::RectTransform>()) {
                rt->GetWorldCorners(w);
                top = std::max(top, w[1].y);
            }
    // With a scale of 2, a roof bottom at 1000 and a gap of 8 the limit is 984. A sign reaching
    // 1004 is 20 pixels over, so the badge drops 10 canvas units.
    const float over = top - (roofBottom - kCeilingGap * scale);
    if (over > 0 && scale > 0) r->setAnchoredPosition({p.x, p.y - over / scale});
}

void KnightStarInfoController::ShowStarInfo(GameObject* unit, int32_t starLv) {
    mDragAllyTran = unit;
    gameObject()->SetActive(true);
    Follow();
    ShowStars(starLv, stars, star1_5.Get(), star6.Get(), star7.Get(), star8.Get());
    IsUpdate = true;
}

void KnightStarInfoController::Update() {
    if (IsUpdate && mDragAllyTran) Follow();
}

void KnightStarInfoController::ShowMergeInfo(bool canMerge) {
    if (!mDragAllyTran) return;
    Show(mergeSign, canMerge);
    Show(exchangeSign, !canMerge);
    Show(recycleGold, false);
    if (engine::Text* t = goldNumber.Get()) t->text.clear();
}

void KnightStarInfoController::ShowGoldInfo(int32_t number) {
    if (!mDragAllyTran) return;
    Show(recycleGold, true);
    if (engine::Text* t = goldNumber.Get()) t->text = "+" + engine::FormatNumber(number);
    Show(mergeSign, false);
    Show(exchangeSign, false);
}

// Needs no stored unit, unlike the two show handlers, so the signs can also be cleared after the
// badge is hidden.
void KnightStarInfoController::HideMergeInfo() {
    Show(mergeSign, false);
    Show(exchangeSign, false);
    Show(recycleGold, false);
    if (engine::Text* t = goldNumber.Get()) t->text.clear();
}

void KnightStarInfoController::HideStarInfo() {
    gameObject()->SetActive(false);
    IsUpdate = false;
    mDragAllyTran.Reset();
}
