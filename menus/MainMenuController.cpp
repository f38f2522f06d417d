// Entering the next battle from the menu.
#include "menus/MainMenuController.h"

#include "data/BattleStageDefine.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/RandomStageDefine.h"
#include "foundation/RunOptions.h"
#include "data/SaveManager.h"
#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"

using tolvane::SoundManager;

// Leads from the menu into the next battle. Both this button and the home panel's fight button end
// in the static EnterNextStage, which picks the scene from the saved progress and so needs no
// instance of this class. In a headless run without a player in charge, Start also launches
// AutoPlay, which presses a fight button after a delay.
void MainMenuController::Start() {
    if (auto* b = battleBtn.Get()) {
        b->mainButton = true;  // Space starts the battle
        b->onClick.AddListener([this] { OnEnterStage(); });
    }
    if (engine::Engine::IsHeadless() && autoPlayDelay >= 0 && !RunOptions::Current().playerInCharge) StartRoutine(AutoPlay());
}

void MainMenuController::OnEnterStage() { EnterNextStage(); }

bool MainMenuController::EnterNextStage() {
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    SaveManager& save = SaveManager::Instance();
    const int next = save.playerConfig.NextLevel();
    const TableData& tables = DataManager::Instance().csvData;
    std::string scene;
    if (next > GlobalConstant::MaxStageNum) {
        // Checked before the draw, because front() and the random index both need at least one
        // entry.
        if (tables.RandomStage.empty() || tables.RandomStage.front()->SceneName.empty()) {
            engine::Log::Error("stage {}: the random stage table has no scene", next);
            return false;
        }
        const auto& names = tables.RandomStage.front()->SceneName;
        // Draws an index from 0 up to size - 1, which relies on Range leaving out its upper bound.
        scene = names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
    } else {
        const BattleStageDefine* stage = tables.GetBattleStageByID(next);
        if (!stage) {
            engine::Log::Error("stage {}: no row in the stage table", next);
            return false;
        }
        // The cells are unlocked first, then written to disk, and only then does the scene load,
        // so the battle starts with them already saved. A missing stage row returns above this and
        // changes nothing in the save.
        save.playerConfig.UnlockArmyCells(stage->UnlockGridIndex);
        save.SavePlayerCfg();
        scene = stage->SceneName;
    }
    engine::Log::Info("stage {}: loading battle scene '{}'", next, scene);
    return engine::SceneManager::LoadScene(scene);
}

engine::Routine MainMenuController::AutoPlay() {
    co_await engine::WaitForSeconds(autoPlayDelay);
    if (autoPlayDelay < 0) co_return;  // switched off while it waited (a run that stays in the town)
    engine::Log::Info("autoplay: the fight button");
    engine::Button* b = battleBtn.Get();
    if (!b)  // the home panel's fight button, as a player would press it
        if (engine::GameObject* go = engine::GameObject::Find("BtnFight")) b = go->GetComponent<engine::Button>();
    // Pressing the button runs the same listeners as a real click; the direct call keeps the run
    // going when neither button is found.
    if (b)
        b->Click();
    else
        EnterNextStage();
}
