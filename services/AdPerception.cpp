// The advertisement policy.
#include "services/AdPerception.h"

#include "foundation/MsgType.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/sdk/AppAnalyticsSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "services/AdLock.h"
#include "services/AdManager.h"
#include "services/ContrastTest.h"
#include "services/MediationAdProvider.h"

#include <fmt/format.h>

using engine::Prefs;

namespace tolvane {

// True only when the manager and its provider both exist, so code behind this check uses
// instance() and adProvider() without testing them for null.
bool AdPerception::Active() { return ContrastTest::PlayAD && AdManager::AdEnable && AdManager::IsInitialized(); }

bool AdPerception::isOverNoAdLevel() { return Prefs::GetInt(CURR_MAX_LEVEL_KEY, 0) >= AdLock::ADUnlockLevel(); }

void AdPerception::Awake() {
    // One more app start; kept at once, so a crash still counts it.
    Prefs::SetInt(APP_STARTUP_COUNT_KEY, Prefs::GetInt(APP_STARTUP_COUNT_KEY, 0) + 1);
    Prefs::Save();
    // Per run, not stored: OnActiveSceneChanged clears it once the start-up interstitial has had
    // its turn.
    needShowAdOnStartup = true;
}

void AdPerception::Start() {
    mEvents.Listen(MsgType::BATTLE_END_AD, this, &AdPerception::OnBattleEnd);
    // The scene callback holds a Ref instead of a bare this and tests it, so a call arriving after
    // this component is gone does nothing.
    engine::Ref<AdPerception> self(this);
    mSceneCallback = engine::SceneManager::AddActiveSceneChanged([self](const engine::Scene& previous, const engine::Scene& next) {
        if (AdPerception* p = self.Get()) p->OnActiveSceneChanged(previous, next);
    });
}

void AdPerception::OnDestroy() {
    mEvents.Clear();
    // Zero means nothing was registered, as when the component is destroyed before its Start ran.
    if (mSceneCallback) engine::SceneManager::RemoveCallback(mSceneCallback);
    mSceneCallback = 0;
}

void AdPerception::OnActiveSceneChanged(const engine::Scene&, const engine::Scene& next) {
    if (!Active()) return;
    if (next.name == "MainCity") {
        gameEntered = true;
        // Awake has already counted this run: the third start compares 3 > 3 and shows nothing,
        // the fourth compares 4 > 3 and goes on.
        if (needShowAdOnStartup && Prefs::GetInt(APP_STARTUP_COUNT_KEY, 0) > noAdStartupCount) {
            if (dynamic_cast<MediationAdProvider*>(AdManager::instance()->adProvider())) StartRoutine(PlayInterstitialAd(5.0f));
            needShowAdOnStartup = false;
        }
    }
    if (next.name != "Splash") ShowBanner();
}

void AdPerception::ShowBanner() {
    AdManager* m = AdManager::instance();
    if (!m) return;
    // NoForcedAds can be switched on while a banner is up, so the banner is hidden and destroyed
    // here, not merely left uncreated.
    if (AdManager::NoForcedAds()) {
        m->SetBannerVisible(false);
        m->DestoryBanner();
        return;
    }
    const AdState s = m->bannerState();
    // Any other state means a banner is already requested or present, and a second one must not be
    // created.
    if ((s == AdState::Nil || s == AdState::Failure) && AdManager::AdEnable) m->CreateBanner();
    m->SetBannerVisible(true);
}

void AdPerception::Update() {
    if (!Active() || !gameEntered) return;
    // Frames before the main menu, or while the policy is inactive, are not counted. The hundredth
    // counted frame does the work and resets the counter.
    if (++frameCount < 100) return;
    AdManager* m = AdManager::instance();
    const AdState s = m->interstitialAdState();
    // An advertisement that is pending or ready is not requested again. The stage threshold
    // applies to interstitials only; the rewarded load below is asked for in every round.
    if (s != AdState::Request && s != AdState::Loaded && isOverNoAdLevel()) m->LoadInterstitialAd();
    m->adProvider()->LoadRewardedAd();
    frameCount = 0;
}

void AdPerception::OnBattleEnd(int32_t level) {
    if (!ContrastTest::PlayAD) return;
    // The stored value only grows: after stage 12, replaying stage 5 leaves 12. A missing key
    // counts as 0.
    if (Prefs::GetInt(CURR_MAX_LEVEL_KEY, 0) < level) {
        Prefs::SetInt(CURR_MAX_LEVEL_KEY, level);
        Prefs::Save();
    }
}

engine::Routine AdPerception::PlayInterstitialAd(float expiredSec) {
    if (!AdManager::AdEnable) co_return;
    const float deadline = engine::Time::time() + expiredSec;
    co_await engine::WaitUntil([deadline] {
        return (AdManager::IsInitialized() && AdManager::instance()->interstitialAdState() == AdState::Loaded) || engine::Time::time() >= deadline;
    });
    AdManager* m = AdManager::instance();
    const AdState s = m ? m->interstitialAdState() : AdState::Nil;
    if (s != AdState::Loaded) {
        engine::Log::Warning("Interstitial ad error state " + ToString(s));  // no advertisement at hand: not a fault of the game
        co_return;
    }
    m->ShowInterstitialAd();
    mLastUpdate = engine::Time::realtimeSinceStartup();
    auto& analytics = engine::sdk::AppAnalyticsSdk::Instance();
    analytics.LogEvent("EVT_INT_AD");
    analytics.LogEvent(fmt::format("EVT_INT_{0}", AD_LEVEL_END));
    engine::sdk::SocialSdk::Instance().LogAppEvent("EVT_INT_AD", 1.0f, {{"INT_TAG", AD_LEVEL_END}});
}

}  // namespace tolvane
