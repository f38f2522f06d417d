/*
 * Shows the unit that the next stage unlocks, records the stage on collecting and flies the card
 * to the position given by SHOW_UNLOCK_PANEL. OnShow keeps the target and the stage, OnClickGet
 * saves and starts the flight, and Update moves the card while mFlyTime is 0 or more, then hides
 * the panel.
 */
#include "menus/UnlockCardContrl.h"

#include "battle/BattleSupport.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Time.h"

#include <algorithm>

using engine::EventBus;
using tolvane::MsgType;

void UnlockCardContrl::Awake() {
    mEvents.Listen(MsgType::SHOW_UNLOCK_PANEL, this, &UnlockCardContrl::OnShow);
    gameObject()->SetActive(false);
}

void UnlockCardContrl::Start() {
    if (engine::Button* b = btnGet.Get()) {
        b->mainButton = true;  // the panel's one way on: Space, Enter and A press it at once
        b->onClick.AddListener([this] { OnClickGet(); });
    }
}

void UnlockCardContrl::OnDestroy() {
    mEvents.Clear();
}

void UnlockCardContrl::OnShow(engine::Vector3 pos) {
    const PlayerConfig& p = SaveManager::Instance().playerConfig;
    const int32_t won = p.curLevelID, next = p.NextLevel();
    // Nothing shows before the first win, past the last stage or for a stage already recorded:
    // with next at 4, a recorded 4 returns and 3 goes on.
    if (won > GlobalConstant::MaxStageNum || next > GlobalConstant::MaxStageNum || won <= 0 || p.maxUnlockLvInBattle >= next) return;
    endPos = pos;
    const auto& tables = DataManager::Instance().csvData;
    const BattleStageDefine* stage = tables.GetBattleStageByID(next);
    if (!stage || stage->UnlockSoldierID <= 0) return;
    const KnightArmyDefine* unit = tables.GetKnightArmyByID(stage->UnlockSoldierID);
    mStage = next;
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::newCardUnlock);
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    gameObject()->SetActive(true);
    if (engine::GameObject* bg = bgGo.Get()) bg->SetActive(true);
    // The prefixed picture is tried first; when it fails to load, the plain icon name is used.
    if (unit && !BattleSupport::LoadArmyIcon(GlobalConstant::HeadIconPrefex + unit->Icon, cardIcon.Get()))
        BattleSupport::LoadArmyIcon(unit->Icon, cardIcon.Get());
    if (engine::Text* name = unitName.Get()) name->text = unit ? unit->SoldierName : std::string();
}

void UnlockCardContrl::OnClickGet() {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    auto& save = SaveManager::Instance();
    // Saved before the flight, so the unlock is kept even if the card never lands.
    save.playerConfig.maxUnlockLvInBattle = mStage;
    save.SavePlayerCfg();
    if (engine::GameObject* bg = bgGo.Get()) bg->SetActive(false);
    FlyToPool();
}

engine::GameObject* UnlockCardContrl::FlyingCard() const {
    if (engine::GameObject* c = card.Get()) return c;
    engine::Image* icon = cardIcon.Get();
    return icon ? icon->gameObject() : nullptr;
}

void UnlockCardContrl::FlyToPool() {
    engine::GameObject* flying = FlyingCard();
    if (!flying) {
        gameObject()->SetActive(false);
        return;
    }
    // Taken once, since Update moves the card and needs a fixed start; mFlyTime 0 is what sets it
    // going.
    mFlyFrom = flying->transform().position();
    mFlyTime = 0;
}

void UnlockCardContrl::Update() {
    if (mFlyTime < 0) return;
    engine::GameObject* flying = FlyingCard();
    if (!flying) return;
    mFlyTime += engine::Time::deltaTime();
    // At the default 0.8 s, 0.2 s in gives k 0.25: a quarter of the way, at 0.75 size, turned by
    // −180 degrees. A flyTime of 0 lands on the first frame.
    const float k = flyTime > 0 ? std::min(1.0f, mFlyTime / flyTime) : 1.0f;
    auto& t = flying->transform();
    t.setPosition(mFlyFrom + (endPos - mFlyFrom) * k);
    t.setLocalScale(engine::Vector3(1 - k, 1 - k, 1));
    t.setLocalEulerAngles(engine::Vector3(0, 0, -360.0f * (mFlyTime / 0.4f)));
    if (k < 1) return;
    mFlyTime = -1;
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::newCardFly);
    gameObject()->SetActive(false);
}
