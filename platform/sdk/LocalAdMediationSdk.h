// The local stand-in of the ad-mediation SDK: scripted answers and a full-screen advertisement panel.
#pragma once

#include "platform/sdk/AdMediationSdk.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::sdk {

class AdStandInPanel;

/// Answers on the frame clock (real time since start-up, which headless runs advance by the fixed
/// step). Its behaviour comes from the settings, read at each call:
///   ad_interstitial  fill | no_fill | load_failure | show_failure | slow
///   ad_rewarded      fill | no_fill | show_failure | closed_early | slow
///   ad_banner        fill | load_failure
///   ad_answer_seconds (load answers), ad_slow_seconds (a "slow" answer), ad_show_seconds (an advertisement's length).
/// A shown advertisement covers the game with a panel (a countdown and a close button) and holds the
/// game's time while it is up, as a phone pauses the game under an advertisement. In a window the
/// player closes it (an interstitial once its countdown ended, a rewarded video at any time, which
/// before the end forfeits the reward); headless it closes itself when its time is up. A displayed
/// banner is a strip along the bottom of the screen. Every call and every event is recorded (sdk "ads").
class LocalAdMediationSdk final : public AdMediationSdk {
public:
    LocalAdMediationSdk();
    ~LocalAdMediationSdk() override;

    void SetUserId(const std::string& userId) override;
    void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
    void ValidateIntegration() override;
    void ShouldTrackNetworkState(bool track) override;
    void SetEvents(AdEvents events) override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    void LoadBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    /// The player presses the panel's close button (also what the button does).
    void PressClose();
    /// An advertisement covers the game.
    bool IsShowing() const { return mShowing.active; }
    /// Full-screen advertisements of a kind shown since the stand-in was made.
    int ShownCount(AdUnit unit) const { return unit == AdUnit::Interstitial ? mInterstitialsShown : unit == AdUnit::RewardedVideo ? mVideosShown : 0; }
    /// The banner strip is drawn: asked for and filled.
    bool IsBannerVisible() const { return mBannerVisible && mBannerLoaded; }
    /// One step; run every frame by the engine's timer phase.
    void Tick();

private:
    struct Pending {
        double at;
        std::string name;
        std::function<void(const AdEvents&)> deliver;
    };
    struct Showing {
        bool active = false;
        AdUnit unit = AdUnit::Interstitial;
        double start = 0;
        double length = 0;
        bool rewardGiven = false;
        bool closeEarly = false;
    };
    void Post(double delay, std::string name, std::function<void(const AdEvents&)> deliver);
    void LoadRewarded();
    void StartShow(AdUnit unit);
    int mInterstitialsShown = 0, mVideosShown = 0;
    void Close();
    void SyncBanner();
    AdStandInPanel& Panel();

    AdEvents mEvents;
    std::vector<Pending> mPending;
    Showing mShowing;
    float mHeldTimeScale = 1.0f;
    bool mInitialized = false;
    bool mInterstitialReady = false;
    bool mInterstitialLoading = false;
    bool mRewardedAvailable = false;
    bool mBannerLoaded = false;
    bool mBannerVisible = false;
    std::unique_ptr<AdStandInPanel> mPanel;
};

}  // namespace engine::sdk
