// What the advertisement manager asks of an advertisement service.
#pragma once

#include "services/AdState.h"
#include "services/RewardedAdToken.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tolvane {

class AdProvider {
public:
    virtual ~AdProvider() = default;

    /// Real time of the last advertisement closed.
    float LastAdClosedTime = 0;

    virtual bool IsSdkInitialized() const = 0;
    virtual AdState GetBannerState() const = 0;
    virtual void CreateBanner() = 0;
    virtual void DestoryBanner() = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual AdState GetInterstitialAdState() const = 0;
    virtual void LoadInterstitialAd() = 0;
    /// `onClose` runs when the show started or failed.
    virtual void ShowInterstitialAd(std::function<void()> onClose = {}) = 0;
    virtual bool HasLoadedRewardedAd() = 0;
    virtual void LoadRewardedAd() = 0;
    /// Waits up to `timeout` seconds of game time for a video, then shows it; the callback hears of a
    /// granted reward, once. Without a video in time nothing is called: callers run their own time-out.
    virtual void LoadAndShowRewardedAd(RewardCallback callback, float timeout = 15.0f) = 0;
    virtual void CancelRewardedAdLoadAndPlay() = 0;
    virtual bool HasLoadedFakeRwdAd() = 0;
    virtual void LoadFakeRwdAd() = 0;
    virtual void LoadAndShowFakeRwdAd(std::function<void(bool)> callback, float timeout = 15.0f) = 0;
    virtual void CancelFakeRwdAdLoadAndPlay() = 0;

    /// Runs one of the provider's own event handlers by name, with its arguments as texts (decimal
    /// numbers for numbers, "true"/"false" for flags) — a debugging door for firing SDK events by hand.
    /// Only names in the provider's table are run; any other name is logged and ignored. False when
    /// nothing ran.
    bool InvokeEvent(const std::string& funcName, const std::vector<std::string>& strArgs);

protected:
    using Invokable = std::function<bool(const std::vector<std::string>&)>;
    /// The handlers InvokeEvent may run, by name; each converts its own arguments (false when they do not fit).
    std::map<std::string, Invokable> mInvokable;
};

}  // namespace tolvane
