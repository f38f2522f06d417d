/*
 * Shows a battle's result, pays its gold and then announces that the battle is over. WinGame or
 * LoseGame opens the panel; NextLevel or a rewarded WatchCallBack then sets mPayout, and
 * RequestFlight holds the payment back until the coins arrive. SettleGold saves the gold before
 * EndBattle broadcasts END_BATTLE, so the payment is stored before the battle is left. NextLevel
 * puts an interstitial between these two steps, while a watched video goes straight on. A video
 * request lives in AdCor, its time-out, and mAdToken, its callback.
 */
#include "menus/GameEndController.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/KnightArmyDefine.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/BackKey.h"
#include "services/AdManager.h"

#include <charconv>
#include <fmt/format.h>

using tolvane::AdManager;
using tolvane::MsgType;
using tolvane::SoundManager;

namespace {
void Click() { SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click); }
}  // namespace

void GameEndController::Awake() {
    mEvents.Listen(MsgType::BATTLE_WIN, this, &GameEndController::WinGame);
    mEvents.Listen(MsgType::BATTLE_LOSE, this, &GameEndController::LoseGame);
    if (auto* b = nextBtn.Get()) {
        b->mainButton = true;  // the panel's way out: Space, and the focus ring's first stop
        b->onClick.AddListener([this] { NextLevel(); });
    }
    if (auto* b = doubleBtn.Get()) b->onClick.AddListener([this] { DoubleGold(); });
    if (auto* p = panel.Get()) p->SetActive(false);
    if (auto* n = noAdAni.Get()) n->SetActive(false);
    // The flight of a loss only brings the counter up to date; it pays nothing.
    if (auto* f = flyIcon.Get()) f->Complete = [this] { RefreshCurGold(); };
}

void GameEndController::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    // The bound advertisement callback and the time-out both capture this, so they are cut off
    // here or they would run on a destroyed panel.
    mAdToken.Revoke();
    if (AdCor) tolvane::GameCoroutine::CancelCall(AdCor);
    AdCor = {};
    if (mPayout && !mEnded) engine::Log::Info("end panel: gone before the payout finished");
}

void GameEndController::WinGame(int32_t killMoney) {
    // Nothing clears mShown, so the first result stands and a second one changes nothing.
    if (mShown) return;
    Show(killMoney, true);
    // Has to follow Show, which hides the portrait.
    ShowUnlockedUnit();
}

void GameEndController::LoseGame(int32_t killMoney) {
    if (mShown) return;
    Show(killMoney, false);
    IsPlayFlyIcon = mKillMoney > 0;  // the coins fly once by themselves; the gold is paid through a button
}

void GameEndController::Show(int32_t killMoney, bool win) {
    mShown = true;
    // A negative amount counts as nothing earned: -5 becomes 0, which hides the double button and
    // lets RequestFlight pay without a flight.
    mKillMoney = killMoney < 0 ? 0 : killMoney;
    if (auto* p = panel.Get()) p->SetActive(true);
    RefreshCurGold();
    if (auto* w = winPanel.Get()) w->SetActive(win);
    if (auto* l = losePanel.Get()) l->SetActive(!win);
    if (auto* u = unlockSoldier.Get()) u->SetActive(false);
    if (auto* t = awardGold.Get()) t->text = engine::FormatNumber(mKillMoney);
    // Nothing earned: no video doubles it and no coins fly.
    if (auto* b = doubleBtn.Get()) b->gameObject()->SetActive(mKillMoney > 0);
    SetButtons(true);
    // The back key is the panel's way out, as a finger could take it: Next while Next can be pressed
    // (not while a video is being fetched, nor once the gold is on its way). The pause below gets
    // nothing from it any more.
    if (!mBackKey) mBackKey = engine::BackKey::Add([this] {
        // In a layout without a next button the key still reaches NextLevel, so the player can get
        // out.
        if (auto* b = nextBtn.Get(); !b || (b->isActiveAndEnabled() && b->IsInteractable())) NextLevel();
        return true;
    });
    engine::Log::Info("end panel: {} with {} gold", win ? "won" : "lost", mKillMoney);
}

// Goes from the current level to its stage row, the row's reward and the rewarded unit. A level
// past the last stage, a missing row, another kind of reward or an unknown unit leaves the
// portrait hidden.
void GameEndController::ShowUnlockedUnit() {
    const int n = SaveManager::Instance().playerConfig.curLevelID;
    if (n > GlobalConstant::MaxStageNum) return;
    const TableData& tables = DataManager::Instance().csvData;
    const BattleStageDefine* stage = tables.GetBattleStageByID(n);
    if (!stage || StageRewards::KindOf(*stage) != StageRewardKind::Unit) return;
    const StageReward reward = StageRewards::Of(*stage);
    if (reward.unitId <= 0) return;
    const KnightArmyDefine* k = tables.GetKnightArmyByID(reward.unitId);
    if (!k) return;
    if (auto* u = unlockSoldier.Get()) u->SetActive(true);
    if (auto* i = soldierIcon.Get()) tolvane::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, GlobalConstant::HeadIconPrefex + k->Icon, i);
    if (auto* i = soldierKind.Get()) tolvane::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, GlobalConstant::HeadKindPrefex + k->Icon, i);
}

void GameEndController::SetButtons(bool on) {
    if (auto* b = nextBtn.Get()) b->interactable = on;
    if (auto* b = doubleBtn.Get()) b->interactable = on;
}

void GameEndController::RefreshCurGold() {
    if (auto* t = curGold.Get()) t->text = engine::FormatNumber(SaveManager::Instance().playerConfig.gold);
}

// Holds onArrive back for mDuring, one second of game time, and then for the coins' flight. Next
// pressed 0.4 seconds after a loss restarts the count LoseGame began, so a single flight starts
// one second after the press, and it pays.
void GameEndController::RequestFlight(std::function<void()> onArrive) {
    if (mKillMoney <= 0) {  // no coins to fly: paid (the battle's owed gold settled) at once
        if (onArrive) onArrive();
        return;
    }
    mOnArrive = std::move(onArrive);
    // Takes the place of the plain counter refresh set in Awake. The flight gets a copy; mOnArrive
    // itself serves the layout without a flight in Update.
    if (auto* f = flyIcon.Get()) f->Complete = mOnArrive;
    mCurDeltaTime = 0;
    IsPlayFlyIcon = true;
}

void GameEndController::ShowNoAd() {
    if (auto* n = noAdAni.Get()) n->SetActive(true);
    mNoAdAt = engine::Time::realtimeSinceStartup();
}

void GameEndController::Update() {
    if (auto* n = noAdAni.Get(); n && n->activeSelf() && engine::Time::realtimeSinceStartup() - mNoAdAt > 1.5f)
        n->SetActive(false);
    if (!IsPlayFlyIcon) return;
    mCurDeltaTime += engine::Time::deltaTime();
    if (mCurDeltaTime < mDuring) return;
    mCurDeltaTime = 0;
    IsPlayFlyIcon = false;
    if (auto* f = flyIcon.Get()) {
        f->Play();
    } else if (mOnArrive) {  // a layout without the flight still pays
        // Moved out and emptied before the call, so the payment cannot be run again from here.
        auto a = std::move(mOnArrive);
        mOnArrive = nullptr;
        a();
    }
}

void GameEndController::NextLevel() {
    if (!mShown || mPayout) return;
    // From here DoubleGold, the time-out and the video callback each return as soon as they find
    // the latch set.
    mPayout = true;
    SetButtons(false);
    Click();
    mAdToken.Revoke();  // an advertisement still loading pays nothing now
    if (AdCor) tolvane::GameCoroutine::CancelCall(AdCor);
    AdCor = {};
    if (AdManager::IsInitialized()) AdManager::instance()->CancelRewardedAdLoadAndPlay();
    RequestFlight([this] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::goldFly);
        SettleGold(mKillMoney);
        StartRoutine(PlayInterstitialAd([this] { EndBattle(); }));
    });
}

void GameEndController::SettleGold(int64_t gold) {
    SoundManager::Instance().PlaySoundByName(GlobalConstant::goldBreakout);
    auto& save = SaveManager::Instance();
    save.playerConfig.PayBattleGold(gold);  // also settles what the battle's end left owed
    save.SavePlayerCfg();
    RefreshCurGold();
    engine::Log::Info("end panel: paid {} gold (gold now {})", gold, save.playerConfig.gold);
}

// Gives an interstitial up to half a second of game time to load. The callback is taken by value
// because it must outlive the caller's temporary across the co_await. It is either handed to the
// advertisement or called directly, since the battle ends through it.
engine::Routine GameEndController::PlayInterstitialAd(std::function<void()> onClose) {
    const float deadline = engine::Time::time() + 0.5f;
    while (!(AdManager::IsInitialized() && AdManager::instance()->interstitialAdState() == tolvane::AdState::Loaded) &&
           engine::Time::time() < deadline)
        co_await engine::NextFrame();
    if (AdManager::IsInitialized() && AdManager::instance()->interstitialAdState() == tolvane::AdState::Loaded &&
        !AdManager::NoForcedAds()) {
        AdManager::instance()->ShowInterstitialAd(onClose);
    } else {
        onClose();
    }
}

void GameEndController::EndBattle() {
    if (mEnded) return;
    // Set before the broadcast, so a listener that leads back here sends no second END_BATTLE.
    mEnded = true;
    engine::EventBus::Broadcast(MsgType::END_BATTLE);
}

void GameEndController::DoubleGold() {
    if (!mShown || mPayout || AdCor) return;
    SetButtons(false);
    Click();
    // Started before the request, so an answer that comes during the call already finds the
    // time-out to cancel. While the manager is not initialized no request goes out, and this
    // time-out alone gives the buttons back after 5 seconds.
    AdCor = tolvane::GameCoroutine::DelayedCall([this] { LoadingTimeout(); }, kAdTimeout);
    if (AdManager::IsInitialized())
        AdManager::instance()->LoadAndShowRewardedAd(
            mAdToken.Bind([this](bool ok, const std::string& lbl, int amount) { WatchCallBack(ok, lbl, amount); }), 3.0f);
}

void GameEndController::LoadingTimeout() {
    // The call has fired; DoubleGold refuses a new request while this handle is set.
    AdCor = {};
    if (mPayout) return;
    mAdToken.Revoke();  // the advertisement we gave up on pays nothing if it comes late
    if (AdManager::IsInitialized()) AdManager::instance()->CancelRewardedAdLoadAndPlay();
    SetButtons(true);
    ShowNoAd();
    engine::Log::Info("end panel: no advertisement in time");
}

void GameEndController::WatchCallBack(bool success, const std::string&, int) {
    if (AdCor) tolvane::GameCoroutine::CancelCall(AdCor);
    AdCor = {};
    if (mPayout) return;
    // A failed video leaves the payout open: the player may try again or take the single gold.
    if (!success) {
        SetButtons(true);
        ShowNoAd();
        return;
    }
    mPayout = true;
    mAdToken.Revoke();
    // Widened before multiplying: 2,000,000,000 doubled is 4,000,000,000, more than an int32_t can
    // hold.
    if (auto* t = awardGold.Get()) t->text = engine::FormatNumber(static_cast<int64_t>(mKillMoney) * 2);
    RequestFlight([this] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::goldFly);
        SettleGold(static_cast<int64_t>(mKillMoney) * 2);
        EndBattle();
    });
}
