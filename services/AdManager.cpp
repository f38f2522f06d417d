// The advertisement manager: NoForcedAds and forwarding to the provider.
#include "services/AdManager.h"

#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "services/MediationAdProvider.h"

namespace tolvane {

namespace {
engine::Ref<AdManager> gInstance;
}

AdManager* AdManager::instance() { return gInstance.Get(); }

AdManager::~AdManager() = default;

void AdManager::Awake() {
    // A second manager, for instance from a scene loaded again, returns before mOwner is set. Its
    // Start then makes no provider, and its OnDestroy leaves gInstance alone.
    if (AdManager* other = gInstance.Get(); other && other != this) {
        engine::GameObject::Destroy(gameObject());  // the process has its manager already
        return;
    }
    gInstance = this;
    mOwner = true;
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AdManager::Start() {
    if (mOwner && !mProvider) mProvider = std::make_shared<MediationAdProvider>();
}

void AdManager::OnDestroy() {
    // mOwner is true only for the component that registered itself in Awake, so a discarded
    // duplicate cannot unregister the real manager.
    if (!mOwner) return;
    mProvider.reset();
    if (gInstance.Get() == this) gInstance = nullptr;
}

bool AdManager::NoForcedAds() { return engine::Prefs::GetInt(NO_FORCED_ADS_KEY, 0) != 0; }

void AdManager::SetNoForcedAds(bool on) {
    engine::Prefs::SetInt(NO_FORCED_ADS_KEY, on ? 1 : 0);
    engine::Prefs::Save();
}

bool AdManager::IsInitialized() {
    AdManager* m = instance();
    return m && m->mProvider && m->mProvider->IsSdkInitialized();
}

// Reports Request under NoForcedAds, not Nil as the interstitial does. Nil and Failure are the
// states on which AdPerception::ShowBanner creates a banner.
AdState AdManager::bannerState() const { return NoForcedAds() ? AdState::Request : mProvider ? mProvider->GetBannerState() : AdState::Nil; }

void AdManager::CreateBanner() {
    if (!NoForcedAds() && mProvider) mProvider->CreateBanner();
}

// Not gated by NoForcedAds: ShowBanner calls it when that switch is on, to remove a banner created
// earlier.
void AdManager::DestoryBanner() {
    if (mProvider) mProvider->DestoryBanner();
}

void AdManager::SetBannerVisible(bool visible) {
    mBannerWanted = visible;
    if (mProvider) mProvider->SetBannerVisible(visible && !NoForcedAds());
}

bool AdManager::BannerShown() const { return mBannerWanted && bannerState() == AdState::Loaded; }

AdState AdManager::interstitialAdState() const {
    return NoForcedAds() || !mProvider ? AdState::Nil : mProvider->GetInterstitialAdState();
}

void AdManager::LoadInterstitialAd() {
    if (!NoForcedAds() && mProvider) mProvider->LoadInterstitialAd();
}

void AdManager::ShowInterstitialAd(std::function<void()> onClose) {
    if (!NoForcedAds() && mProvider) mProvider->ShowInterstitialAd(std::move(onClose));
}

bool AdManager::HasLoadedRewardedAd() { return mProvider && mProvider->HasLoadedRewardedAd(); }

void AdManager::LoadRewardedAd() {
    if (mProvider) mProvider->LoadRewardedAd();
}

// Without a provider the callback is dropped uncalled, so a caller must not wait on it alone.
void AdManager::LoadAndShowRewardedAd(RewardCallback callback, float timeout) {
    if (mProvider) mProvider->LoadAndShowRewardedAd(std::move(callback), timeout);
}

void AdManager::CancelRewardedAdLoadAndPlay() {
    if (mProvider) mProvider->CancelRewardedAdLoadAndPlay();
}

}  // namespace tolvane
