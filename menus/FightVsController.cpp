/*
 * Keeps the army sizes from the latest BATTLE_INFO and puts them on the panel when
 * AFTER_VS_BEGIN_BATTLE arrives with true; the same message with false hides it early. The sizes
 * must come first, or the panel reads 0 against 0. Update closes the panel by the clock that
 * ShowVS starts.
 */
#include "menus/FightVsController.h"

#include "foundation/MsgType.h"
#include "platform/Time.h"
#include "platform/tween/Tweens.h"

#include <string>

using tolvane::MsgType;

void FightVsController::Awake() {
    mEvents.Listen(MsgType::BATTLE_INFO, this, &FightVsController::OnBattleInfo);
    mEvents.Listen(MsgType::AFTER_VS_BEGIN_BATTLE, this, &FightVsController::OnBattleBegin);
    if (auto* p = panel.Get()) p->SetActive(false);
}

void FightVsController::OnDestroy() { mEvents.Clear(); }

void FightVsController::OnBattleInfo(int32_t enemies, int32_t knights) {
    mEnemies = enemies;
    mKnights = knights;
}

void FightVsController::OnBattleBegin(bool begin) {
    if (begin)
        ShowVS(mEnemies, mKnights);
    else
        Hide();
}

void FightVsController::ShowVS(int enemyCount, int knightCount) {
    if (auto* p = panel.Get()) p->SetActive(true);
    if (auto* t = redCount.Get()) t->text = std::to_string(enemyCount);
    if (auto* t = blueCount.Get()) t->text = std::to_string(knightCount);
    if (engine::GameObject* b = box.Get()) {
        // Shrinks the box before the tween, so a repeated showing pops in again instead of
        // starting at full size.
        b->transform().setLocalScale(engine::Vector3(0.4f, 0.4f, 1));
        engine::tw::Scale(&b->transform(), 1.0f, 0.3f)->SetEase(engine::Ease::OutBack);
    }
    mShownAt = engine::Time::realtimeSinceStartup();
}

bool FightVsController::shown() const {
    engine::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void FightVsController::Update() {
    if (mShownAt >= 0 && engine::Time::realtimeSinceStartup() - mShownAt > kShowSeconds) Hide();
}

void FightVsController::Hide() {
    // A negative mShownAt means no countdown is running, so Update leaves the panel alone until
    // the next ShowVS.
    mShownAt = -1;
    if (auto* p = panel.Get()) p->SetActive(false);
}
