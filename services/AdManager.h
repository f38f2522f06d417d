// The one door of the game to advertisements.
#pragma once

#include "platform/Component.h"
#include "services/AdProvider.h"

#include <memory>

namespace tolvane {

/// A scene object that survives scene changes; its provider (always the mediation provider) is made
/// on its first frame. While NoForcedAds is on, banners and interstitials are suppressed; rewarded
/// videos are not affected.
class AdManager final : public engine::Behaviour {
    ENGINE_COMPONENT(AdManager)
public:
    AdManager() = default;
    AdManager(const AdManager& o) : Behaviour(o) {}
    ~AdManager() override;

    /// Preference key of NoForcedAds (an int, non-zero = on).
    static constexpr const char* NO_FORCED_ADS_KEY = "NO_FORCED_ADS";
    /// Master switch of the policy.
    static inline bool AdEnable = true;  // static by design: one for the whole program

    /// The manager, or nullptr.
    static AdManager* instance();
    static bool NoForcedAds();
    static void SetNoForcedAds(bool on);
    /// An instance with a provider whose SDK is initialised.
    static bool IsInitialized();

    AdProvider* adProvider() const { return mProvider.get(); }

    AdState bannerState() const;
    void CreateBanner();
    void DestoryBanner();
    void SetBannerVisible(bool visible);
    /// A banner is drawn now: loaded, asked to show, and forced ads not switched off.
    bool BannerShown() const;
    AdState interstitialAdState() const;
    void LoadInterstitialAd();
    /// Nothing (and `onClose` is not called) while NoForcedAds.
    void ShowInterstitialAd(std::function<void()> onClose = {});
    bool HasLoadedRewardedAd();
    void LoadRewardedAd();
    void LoadAndShowRewardedAd(RewardCallback callback, float timeout = 15.0f);
    void CancelRewardedAdLoadAndPlay();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdProvider> mProvider;
    bool mOwner = false;
    bool mBannerWanted = false;
};

}  // namespace tolvane
