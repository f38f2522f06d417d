/*
 * Freezes the battle by setting the time scale to 0 and shows a panel from which it is resumed or
 * abandoned. The pause event, the back key and a pad's Start all go through Pause and Resume,
 * which keep mPaused, the time scale and the panel in step. Once mEnded or mLeaving is set, no new
 * pause can begin.
 */
#include "menus/GamePauseController.h"

#include "data/GlobalConstant.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

using tolvane::MsgType;
using tolvane::SoundManager;

void GamePauseController::Awake() {
    mEvents.Listen(MsgType::SHOW_PAUSE_PANEL, this, &GamePauseController::Pause);
    // The battle's result is final from the moment one side is empty; the end panel takes over.
    mEvents.Listen(MsgType::BATTLE_WIN, [this](int32_t) { mEnded = true; if (mPaused) Resume(); });
    // Resuming restores the time scale; at 0 the end panel's wait before the coin flight, counted
    // in game time, would never run out.
    mEvents.Listen(MsgType::BATTLE_LOSE, [this](int32_t) { mEnded = true; if (mPaused) Resume(); });
    mEvents.Listen(MsgType::AFTER_VS_BEGIN_BATTLE, [this](bool fighting) {
        if (fighting) return;
        mEnded = true;  // the win is saved this very frame
        if (mPaused) Resume();
    });
    if (auto* b = continueBtn.Get()) b->onClick.AddListener([this] { Resume(); });
    if (auto* b = quitBtn.Get()) b->onClick.AddListener([this] { QuitToFormation(); });
    if (auto* p = panel.Get()) p->SetActive(false);
}

void GamePauseController::Start() {
    mBackKey = engine::BackKey::Add([this] {
        if (mEnded || mLeaving) return false;
        if (mPaused) Resume();
        else Pause();
        return true;
    });
}

void GamePauseController::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    // The time scale is global, so a panel destroyed during a pause would otherwise leave the game
    // frozen.
    if (mPaused) engine::Time::setTimeScale(1);
}

void GamePauseController::Pause() {
    if (mEnded || mLeaving || mPaused) return;
    mPaused = true;
    mPop = 0;
    if (auto* p = panel.Get()) p->SetActive(true);
    engine::Time::setTimeScale(0);
    engine::Log::Info("battle paused");
}

void GamePauseController::Resume() {
    if (!mPaused) return;
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    mPaused = false;
    engine::Time::setTimeScale(1);
    if (auto* p = panel.Get()) p->SetActive(false);
    engine::Log::Info("battle resumed");
}

void GamePauseController::QuitToFormation() {
    if (!mPaused || mLeaving) return;
    // Set before the asynchronous load: until the scene changes, another tap, the back key or
    // Start must neither pause again nor load twice.
    mLeaving = true;
    auto& sound = SoundManager::Instance();
    sound.Stop(GlobalConstant::battle_kill_off);
    sound.Stop(GlobalConstant::battle_bgm_off);
    sound.PlaySoundByName(GlobalConstant::ui_click);
    engine::Time::setTimeScale(1);
    mPaused = false;
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    engine::Log::Info("battle left for its formation ({})", scene);
    engine::SceneManager::LoadSceneAsync(scene);
}

void GamePauseController::Update() {
    // A pad's Start pauses and resumes, as the back key does here.
    if (engine::Input::GetKeyDown(engine::KeyCode::Start) && !mEnded && !mLeaving) {
        if (mPaused) Resume();
        else Pause();
    }
    // The box pops in on real time: the game itself stands still.
    if (!mPaused || mPop >= 0.25f) return;
    mPop += engine::Time::unscaledDeltaTime();
    // A long last frame may overshoot: 0.24 plus 0.1 gives 1.36, and without the limit the box
    // would stay at a scale of about 1.04.
    const float k = std::min(mPop / 0.25f, 1.0f);
    // Grows from 0.6 through 0.92 at half time to 1.0; the sine only quickens the start and fades
    // out at the end.
    const float s = 0.6f + 0.4f * k + 0.12f * std::sin(k * 3.14159f);
    if (auto* b = box.Get()) b->transform().setLocalScale({s, s, 1});
}
