#include "menus/GameSettingController.h"

#include "platform/input/BackKey.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "platform/Log.h"

using tolvane::MsgType;
using tolvane::SoundManager;

namespace {
void Click() { SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click); }
void Shown(engine::Ref<engine::Button>& b, bool on) {
    if (auto* x = b.Get()) x->gameObject()->SetActive(on);
}
GlobalConfig& Global() { return SaveManager::Instance().globalConfig; }
void Save() {
    if (!SaveManager::Instance().SaveGloableCfg()) engine::Log::Error("settings: the switches could not be saved");
}
}  // namespace

void GameSettingController::Awake() {
    mEvents.Listen(MsgType::SHOW_SETTING_PANEL, this, &GameSettingController::ShowPanel);
    if (auto* b = closeBtn.Get()) b->onClick.AddListener([this] { ClosePanel(); });
    if (auto* b = musicOnBtn.Get()) b->onClick.AddListener([this] { OnClickMusicOn(); });
    if (auto* b = musicOffBtn.Get()) b->onClick.AddListener([this] { OnClickMusicOff(); });
    if (auto* b = soundOnBtn.Get()) b->onClick.AddListener([this] { OnClickSoundOn(); });
    if (auto* b = soundOffBtn.Get()) b->onClick.AddListener([this] { OnClickSoundOff(); });
    if (auto* p = panel.Get()) p->SetActive(false);
}

void GameSettingController::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void GameSettingController::ShowPanel() {
    if (auto* p = panel.Get()) p->SetActive(true);
    // While the panel shows, the back key closes it first.
    if (!mBackKey) mBackKey = engine::BackKey::Add([this] {
        ClosePanel();
        return true;
    });
    ShowSwitches();
}

void GameSettingController::ClosePanel() {
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    Click();
    if (auto* p = panel.Get()) p->SetActive(false);
}

void GameSettingController::ShowSwitches() {
    Shown(musicOnBtn, Global().isMusicOn);
    Shown(musicOffBtn, !Global().isMusicOn);
    Shown(soundOnBtn, Global().isSoundOn);
    Shown(soundOffBtn, !Global().isSoundOn);
}

void GameSettingController::OnClickMusicOn() {
    Click();
    SoundManager::Instance().StopMusic();
    Global().isMusicOn = false;
    ShowSwitches();
    Save();
}

void GameSettingController::OnClickMusicOff() {
    Click();
    Global().isMusicOn = true;
    ShowSwitches();
    Save();
    SoundManager::Instance().PlayMusicByName(GlobalConstant::main_city_bgm, false);
}

void GameSettingController::OnClickSoundOn() {
    Click();
    SoundManager::Instance().StopAllSound();
    Global().isSoundOn = false;
    ShowSwitches();
    Save();
}

void GameSettingController::OnClickSoundOff() {
    Click();
    SoundManager::Instance().StopAllSound();
    Global().isSoundOn = true;
    ShowSwitches();
    Save();
}
