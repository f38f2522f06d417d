/*
 * Asks before the game ends: the back key opens or closes the question, No closes it, and Yes
 * writes both configurations and stops the engine. mQuitting is set once and not cleared here, so
 * after a Yes every later press is ignored.
 */
#include "menus/GameQuitController.h"

#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/BackKey.h"

namespace {
void Click() { tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click); }
}  // namespace

void GameQuitController::Awake() {
    if (auto* b = yesBtn.Get()) b->onClick.AddListener([this] { QuitGame(); });
    if (auto* b = noBtn.Get()) b->onClick.AddListener([this] { ClosePanel(); });
    if (auto* p = panel.Get()) p->SetActive(false);
    // The town's own handler: the panels opened later are asked before it.
    mBackKey = engine::BackKey::Add([this] {
        if (mQuitting) return true;
        if (panelShown()) ClosePanel();
        else ShowPanel();
        return true;
    });
}

void GameQuitController::OnDestroy() {
    // The handler captures this component, so it has to go with it; 0 means none is registered.
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void GameQuitController::ShowPanel() {
    if (mQuitting) return;
    if (auto* p = panel.Get()) p->SetActive(true);
    engine::Log::Info("town: quit the game?");
}

void GameQuitController::ClosePanel() {
    // Without a visible question there is nothing to close, and no click is heard.
    if (mQuitting || !panelShown()) return;
    Click();
    if (auto* p = panel.Get()) p->SetActive(false);
}

void GameQuitController::QuitGame() {
    if (mQuitting) return;
    mQuitting = true;
    Click();
    SaveManager& save = SaveManager::Instance();
    // A failed write is logged but does not hold the player back.
    if (!save.SavePlayerCfg() || !save.SaveGloableCfg()) engine::Log::Error("town: the save could not be written before quitting");
    engine::Log::Info("town: the player quits");
    engine::Engine::Quit();
}
