// The ad-mediation SDK: interstitials, rewarded videos and a banner, with their events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdk {

enum class AdUnit { Interstitial, RewardedVideo, Banner };

/// An SDK error: its code and description.
struct AdError {
    int code = 0;
    std::string description;
};

/// The SDK's events. Each one is delivered on the main thread in a later frame; an unset handler is skipped.
struct AdEvents {
    std::function<void()> BannerAdLoadedEvent;
    std::function<void(const AdError&)> BannerAdLoadFailedEvent;
    std::function<void()> BannerAdClickedEvent;
    std::function<void()> BannerAdScreenPresentedEvent;
    std::function<void()> BannerAdScreenDismissedEvent;
    std::function<void()> BannerAdLeftApplicationEvent;

    std::function<void()> InterstitialAdReadyEvent;
    std::function<void(const AdError&)> InterstitialAdLoadFailedEvent;
    std::function<void()> InterstitialAdShowSucceededEvent;
    std::function<void(const AdError&)> InterstitialAdShowFailedEvent;
    std::function<void()> InterstitialAdOpenedEvent;
    std::function<void()> InterstitialAdClickedEvent;
    std::function<void()> InterstitialAdClosedEvent;

    std::function<void(bool available)> RewardedVideoAvailabilityChangedEvent;
    std::function<void(const std::string& placement)> RewardedVideoAdRewardedEvent;
    std::function<void(const AdError&)> RewardedVideoAdShowFailedEvent;
    std::function<void()> RewardedVideoAdClosedEvent;
    std::function<void()> RewardedVideoAdOpenedEvent;
    std::function<void()> RewardedVideoAdStartedEvent;
    std::function<void()> RewardedVideoAdEndedEvent;
    std::function<void(const std::string& placement)> RewardedVideoAdClickedEvent;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;
    virtual void SetUserId(const std::string& userId) = 0;
    /// Starts the SDK with the app key for the given units (rewarded videos then load by themselves).
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    /// Replaces the event handlers.
    virtual void SetEvents(AdEvents events) = 0;

    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;
    /// Loads a banner (the app's support class asks for it).
    virtual void LoadBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    /// The SDK in use; a LocalAdMediationSdk unless replaced.
    static AdMediationSdk& Instance();
    static void SetInstance(std::unique_ptr<AdMediationSdk> sdk);
};

}  // namespace engine::sdk
