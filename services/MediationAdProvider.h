// The advertisement provider over the ad-mediation SDK.
#pragma once

#include "foundation/GameCoroutine.h"
#include "platform/sdk/AdMediationSdk.h"
#include "services/AdProvider.h"

#include <optional>
#include <string>

namespace tolvane {

/// Made once by the manager. Its states follow the SDK's events; a granted reward reaches the
/// callback of the show that earned it exactly once; a later reward, one after a cancel, or one after
/// the video closed or failed reaches nobody.
class MediationAdProvider final : public AdProvider {
public:
    /// The SDK's application key (8 lowercase hex digits) from the "ad_app_key" setting.
    static std::string APP_KEY();

    MediationAdProvider();
    ~MediationAdProvider() override;
    MediationAdProvider(const MediationAdProvider&) = delete;
    MediationAdProvider& operator=(const MediationAdProvider&) = delete;

    bool IsSdkInitialized() const override { return initDone; }
    AdState GetBannerState() const override { return bannerState; }
    void CreateBanner() override;
    void DestoryBanner() override;
    void SetBannerVisible(bool visible) override;
    AdState GetInterstitialAdState() const override { return interstitialState; }
    void LoadInterstitialAd() override;
    void ShowInterstitialAd(std::function<void()> onClose = {}) override;
    bool HasLoadedRewardedAd() override;
    void LoadRewardedAd() override {}
    void LoadAndShowRewardedAd(RewardCallback callback, float timeout = 15.0f) override;
    void CancelRewardedAdLoadAndPlay() override;
    bool HasLoadedFakeRwdAd() override { return false; }
    void LoadFakeRwdAd() override {}
    void LoadAndShowFakeRwdAd(std::function<void(bool)>, float = 15.0f) override {}
    void CancelFakeRwdAdLoadAndPlay() override {}

    bool initDone = false;
    AdState bannerState = AdState::Nil;
    AdState interstitialState = AdState::Nil;
    AdState rewardedState = AdState::Nil;
    /// Closing action of the interstitial being shown.
    std::function<void()> OnInterstitialAdClose;
    /// The pending rewarded load-and-show.
    CallHandle rewardedCor;
    /// The reward callback of the video being shown; cleared when it is called, closed, fails or is cancelled.
    RewardCallback rewardedCallback;

private:
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const engine::sdk::AdError& error);
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const engine::sdk::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const engine::sdk::AdError& error);
    void InterstitialAdOpenedEvent();
    void InterstitialAdClickedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdRewardedEvent(const std::string& placement);
    void RewardedVideoAdShowFailedEvent(const engine::sdk::AdError& error);
    void RewardedVideoAdClosedEvent();
    void RunInterstitialClose();

    /// The code of the interstitial load failure last logged; none once an interstitial loaded.
    std::optional<int> mLoggedLoadFailure;
};

}  // namespace tolvane
