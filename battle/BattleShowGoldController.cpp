/*
 * Takes a gold label from the object pool, fills it in and places it, then lets it rise while its
 * fade waits and plays. Update watches the clock and hands the label back to the pool when both
 * times have passed.
 */
#include "battle/BattleShowGoldController.h"

#include "foundation/ObjectPool.h"
#include "platform/Time.h"
#include "platform/tween/Tweens.h"

BattleShowGoldController* BattleShowGoldController::Show(engine::GameObject* tpl, engine::Transform* parent, engine::Vector3 canvasPos, int32_t gold) {
    engine::GameObject* go = tolvane::ObjectPool::GetObject(tpl, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0), parent);
    if (!go) return nullptr;
    // The pool placed it at the world origin; the label fills its parent.
    if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->setAnchoredPosition({0, 0});
    auto* label = go->GetComponent<BattleShowGoldController>();
    if (label) label->SetGoldInfo(gold, canvasPos);
    return label;
}

void BattleShowGoldController::SetGoldInfo(int32_t gold, engine::Vector3 pos) {
    if (auto* t = goldNum.Get()) t->text = "+" + engine::FormatNumber(gold);
    engine::RectTransform* r = groupRect.Get();
    if (r) r->setAnchoredPosition({pos.x, pos.y});
    if (auto* f = tweenalpha.Get()) {
        f->Reset();
        f->delay = mShowTime;
        f->Play();
        mDuring = f->during;
    }
    mLastUpdateTime = engine::Time::sceneRealtime();
    // The rise covers 50 units in one second and rereads x at each step, so only the height is
    // driven.
    if (r) engine::tw::Float([r] { return r->anchoredPosition().y; }, [r](float y) { r->setAnchoredPosition({r->anchoredPosition().x, y}); }, pos.y + 50, 1.0f, r);
    IsUpdate = true;
}

void BattleShowGoldController::Update() {
    if (!IsUpdate) return;
    // With 0.7 held and a 0.3 fade, the label leaves once more than 1.0 second has passed. Without
    // a fade component mDuring keeps its earlier value.
    if (engine::Time::sceneRealtime() - mLastUpdateTime <= mDuring + mShowTime) return;
    IsUpdate = false;
    if (auto* f = tweenalpha.Get()) f->Reset();
    tolvane::ObjectPool::Destroy(gameObject());
}
