/*
 * Announces the formation cells of the coming stage on SHOW_UNLOCK_GRID_PANEL and records them as
 * collected when the button is hit. ShowUnlockGridPanel picks the stage and keeps it in mStage,
 * and OnClickBtnGet writes that number to the save, which stops the same stage from being
 * announced again.
 */
#include "menus/UIUnlockGrid.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "platform/EventBus.h"

using engine::EventBus;
using tolvane::MsgType;

void UIUnlockGrid::Awake() {
    mEvents.Listen(MsgType::SHOW_UNLOCK_GRID_PANEL, this, &UIUnlockGrid::ShowUnlockGridPanel);
    gameObject()->SetActive(false);
}

void UIUnlockGrid::Start() {
    if (engine::Button* b = btnGet.Get()) {
        b->mainButton = true;  // the panel's one way on: Space, Enter and A press it at once
        b->onClick.AddListener([this] { OnClickBtnGet(); });
    }
}

void UIUnlockGrid::OnDestroy() {
    mEvents.Clear();
}

void UIUnlockGrid::ShowUnlockGridPanel() {
    // A practice battle (the save is read-only) unlocks nothing.
    if (SaveManager::Instance().readOnly()) return;
    const PlayerConfig& p = SaveManager::Instance().playerConfig;
    if (p.curLevelID >= GlobalConstant::MaxStageNum) return;
    mStage = p.NextLevel();
    const BattleStageDefine* stage = DataManager::Instance().csvData.GetBattleStageByID(mStage);
    // Only a stage that rewards cells and is above the last recorded one opens the panel: with
    // mStage 5, a recorded 4 shows it and 5 does not.
    if (!stage || StageRewards::KindOf(*stage) != StageRewardKind::Cells || p.maxUnlockLvInBattle >= mStage) return;
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    gameObject()->SetActive(true);
}

void UIUnlockGrid::OnClickBtnGet() {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    auto& save = SaveManager::Instance();
    save.playerConfig.maxUnlockLvInBattle = mStage;
    save.SavePlayerCfg();
    EventBus::Broadcast(MsgType::PLAY_UNLOCK_GRID_FX);
    gameObject()->SetActive(false);
}
