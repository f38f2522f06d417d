/*
 * Runs the reward box button of the main menu: the box count, the countdown to the next opening
 * and the panel that a click brings up. The remaining time is worked out from the saved opening
 * time on start and on box events, then counted down by frame time in Update. When it reaches zero
 * the button changes its look, a guide hand appears and an open panel is told. The button and the
 * panel point at each other, so the link is cut when the button is destroyed.
 */
#include "menus/MainMenuBoxContrl.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/BoxRewardPanel.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Translation.h"
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using tolvane::MsgType;
using tolvane::Utils;

// Seconds left, held between 0 and the full cooldown. Opened at 1000 with a cooldown of 600, a
// call at 1200 gives 400 and one at 1700 gives 0. A clock set back to 500 gives 600, not 1100. A
// missing row counts as no cooldown.
int64_t MainMenuBoxContrl::GetDeltaTime(const PlayerConfig& player, int64_t now) {
    const RewardBoxDefine* row = DataManager::Instance().csvData.GetRewardBoxByID(player.boxOpenCount);
    const int64_t cool = row ? std::max<int64_t>(row->CoolTime, 0) : 0;
    return std::clamp<int64_t>(player.openBoxTime + cool - now, 0, cool);
}

// Drops fractions and treats negative time as zero: 3725.8 becomes 01:02:05. Hours are not wrapped
// into days, so 100 hours show as 100:00:00.
std::string MainMenuBoxContrl::FormatTime(float seconds) {
    const int64_t t = seconds > 0 ? static_cast<int64_t>(std::floor(seconds)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(t / 3600),
                  static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
    return buf;
}

void MainMenuBoxContrl::Awake() {
    mEvents.Listen(MsgType::REFRESH_REWARD_BOX_STATE, this, &MainMenuBoxContrl::RefreshCountDownTime);
    OnInit();
}

void MainMenuBoxContrl::Start() {
    if (auto* b = mButton.Get()) b->onClick.AddListener([this] { OnClickBtn(); });
}

void MainMenuBoxContrl::Update() { CountDown(); }

void MainMenuBoxContrl::OnDestroy() {
    mEvents.Clear();
    if (rewardPanel) rewardPanel->mainMenu = nullptr;
}

void MainMenuBoxContrl::ShowLooks(bool yellow, bool blue) {
    if (auto* g = goYellow.Get()) g->SetActive(yellow);
    if (auto* g = goBlue.Get()) g->SetActive(blue);
}

void MainMenuBoxContrl::SetCurrentBoxCountText(int count) {
    const std::string s = std::to_string(std::max(count, 0));
    if (auto* t = textCount_yellow.Get()) t->text = s;
    if (auto* t = textCount_Blue.Get()) t->text = s;
}

void MainMenuBoxContrl::OnInit() {
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    const int64_t now = Utils::timestamp();
    // Must come before the remaining time is computed, since that reads the saved times.
    if (player.RebaseTimes(now)) SaveManager::Instance().SavePlayerCfg();
    mDeltaTime = static_cast<float>(GetDeltaTime(player, now));
    if (player.boxCount <= 0) {
        ShowLooks(false, false);
        isCountDown = false;
        return;
    }
    SetCurrentBoxCountText(player.boxCount);
    ShowLooks(false, true);
    // Set even when no time is left: the next Update then finishes the countdown, so a ready box
    // takes the same path as one that runs out.
    isCountDown = true;
}

void MainMenuBoxContrl::CountDown() {
    if (!isCountDown) return;
    mDeltaTime -= engine::Time::deltaTime();
    if (mDeltaTime <= 0) {
        // Cleared first, so the ready steps run once per countdown. With boxes in stock, a stopped
        // countdown means the box can be opened.
        isCountDown = false;
        if (auto* g = goYellow.Get()) g->SetActive(true);
        if (auto* t = countDownTime.Get()) t->text = N_("Open!");
        OnBoxCanOpen();
        return;
    }
    const std::string text = FormatTime(mDeltaTime);
    if (auto* t = countDownTime.Get()) t->text = text;
    if (rewardPanel)
        if (auto* t = rewardPanel->countDownTime.Get()) t->text = text;
}

void MainMenuBoxContrl::OnBoxCanOpen() {
    // An existing hand is kept, so repeated calls do not stack up copies.
    if (!guideHand && goYellow) {
        guideHand = Utils::CreateGameObjectWithName(kGuideHand, &goYellow.Get()->transform());
        if (guideHand) {
            guideHand->transform().setLocalPosition(clickPos);
            if (auto* a = guideHand->GetComponent<engine::Animation>()) a->Play();
        }
    }
    if (rewardPanel) rewardPanel->OnBoxCanOpen();
}

void MainMenuBoxContrl::DropGuideHand() {
    if (guideHand) engine::GameObject::Destroy(guideHand);
    guideHand = nullptr;
}

void MainMenuBoxContrl::OnClickBtn() {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    if (SaveManager::Instance().playerConfig.boxCount <= 0) return;
    if (rewardPanel) return;  // one panel at a time
    engine::GameObject* go = Utils::CreateGameObjectWithName(kPanel, nullptr);
    auto* panel = go ? go->GetComponent<BoxRewardPanel>() : nullptr;
    if (!panel) {
        engine::Log::Error("menu: the box panel {} is missing", kPanel);
        if (go) engine::GameObject::Destroy(go);
        return;
    }
    rewardPanel = panel;
    panel->mainMenu = this;
    // The countdown has ended before this panel existed, so it missed the call and gets it now. If
    // time is still running, CountDown will pass it on later.
    if (!isCountDown) panel->OnBoxCanOpen();
    DropGuideHand();
}

// Called with true after a box is opened and with false when one is gained. A gained box that
// joins others changes only the number, leaving the running timer alone. After an opening, the
// timer restarts for the next box, or the button's looks and hand go away when none is left.
void MainMenuBoxContrl::RefreshCountDownTime(bool isOpenBox) {
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    SetCurrentBoxCountText(player.boxCount);
    if (!isOpenBox) {
        // A box from the map: its timer was saved with it when it is the only one.
        if (player.boxCount != 1) return;
    } else if (player.boxCount <= 0) {
        isCountDown = false;
        ShowLooks(false, false);
        mDeltaTime = 0;
        DropGuideHand();
        return;
    }
    mDeltaTime = static_cast<float>(GetDeltaTime(player, Utils::timestamp()));
    isCountDown = true;
    ShowLooks(false, true);
}
