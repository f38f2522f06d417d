// The ad-mediation stand-in: scripted loads and shows, delivered on the frame clock.
#include "platform/sdk/LocalAdMediationSdk.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/Translation.h"
#include "platform/sdk/AdStandInPanel.h"
#include "platform/sdk/SdkRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::sdk {

namespace {

// Plays the ad service without a network: each load or show reads its script from the settings and
// queues the matching events, and nothing is delivered inside the call that caused it. Tick, run
// by a frame hook, moves the running advertisement on and then hands due events to the handlers
// given to SetEvents. mShowing is the state of the one full-screen advertisement; StartShow
// freezes the game's time scale and Close restores it, so the two must stay paired. Rewarded
// videos load themselves after Init and after each close, while interstitials and banners wait for
// a load call.
const char* kSdk = "ads";
// Error codes of the mediation service.
const AdError kNoFill{509, "No fill"};
const AdError kLoadFailed{520, "Load failed (stand-in)"};
const AdError kShowFailed{524, "Show failed (stand-in)"};
// Shares code 509 with kNoFill, so only the text tells a failed load from a show without a loaded
// advertisement.
const AdError kNotReady{509, "No ads to show"};

// The instance built last, not owned; the frame hook skips its step while this is null.
LocalAdMediationSdk* gLive = nullptr;

// Reads a duration; text that does not start with a number, a negative value or a non-finite one
// gives the fallback. Zero is accepted, and the cap turns 7200 into 3600.
double Seconds(const char* key, double fallback) {
    const std::string text = Settings::Get(key);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || !std::isfinite(v) || v < 0) return fallback;
    return std::min(v, 3600.0);
}

std::string Script(const char* key) { return Settings::Get(key); }

double Now() { return Time::realtimeAsDouble(); }

}  // namespace

LocalAdMediationSdk::LocalAdMediationSdk() {
    // The hook is added once per process and goes through gLive, so replacing the instance neither
    // adds a second Tick per frame nor leaves a hook on a destroyed object.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::AddFrameHook(FramePhase::Timers, [] {
            if (gLive) gLive->Tick();
        });
    }
    gLive = this;
}

LocalAdMediationSdk::~LocalAdMediationSdk() {
    // Destroyed in the middle of an advertisement, the game would otherwise stay frozen at time
    // scale 0.
    if (mShowing.active) Time::setTimeScale(mHeldTimeScale);
    // A replacement is usually built before the old instance is destroyed and has already taken
    // gLive; the check keeps the old one from clearing it.
    if (gLive == this) gLive = nullptr;
}

AdStandInPanel& LocalAdMediationSdk::Panel() {
    if (!mPanel) {
        mPanel = std::make_unique<AdStandInPanel>();
        mPanel->onClose = [this] { PressClose(); };
    }
    return *mPanel;
}

// Stores an absolute due time, so even a delay of 0 waits for Tick. The name is used only for the
// record; the deliver function does the work.
void LocalAdMediationSdk::Post(double delay, std::string name, std::function<void(const AdEvents&)> deliver) {
    mPending.push_back({Now() + delay, std::move(name), std::move(deliver)});
}

void LocalAdMediationSdk::SetUserId(const std::string& userId) { SdkRecorder::Record(kSdk, "SetUserId", {{"user", userId}}); }

void LocalAdMediationSdk::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
    std::vector<std::string> names;
    for (AdUnit u : units) names.push_back(u == AdUnit::Interstitial ? "interstitial" : u == AdUnit::RewardedVideo ? "rewarded_video" : "banner");
    SdkRecorder::Record(kSdk, "Init", {{"app_key", appKey}, {"units", names}});
    mInitialized = true;
    // mInitialized is already true here, but the video becomes available only when the posted
    // answer is delivered.
    if (std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end()) LoadRewarded();
}

void LocalAdMediationSdk::ValidateIntegration() { SdkRecorder::Record(kSdk, "ValidateIntegration"); }

void LocalAdMediationSdk::ShouldTrackNetworkState(bool track) { SdkRecorder::Record(kSdk, "ShouldTrackNetworkState", {{"track", track}}); }

// Handlers are looked up at delivery, so events already queued go to the new set.
void LocalAdMediationSdk::SetEvents(AdEvents events) { mEvents = std::move(events); }

void LocalAdMediationSdk::LoadInterstitial() {
    const std::string script = Script("ad_interstitial");
    SdkRecorder::Record(kSdk, "LoadInterstitial", {{"script", script}});
    // A second request during a load is recorded but gets no answer of its own; both answers below
    // clear the flag.
    if (mInterstitialLoading) return;
    mInterstitialLoading = true;
    const double answer = Seconds("ad_answer_seconds", 0.5);
    if (script == "no_fill" || script == "load_failure") {
        const AdError e = script == "no_fill" ? kNoFill : kLoadFailed;
        Post(answer, "InterstitialAdLoadFailedEvent", [this, e](const AdEvents& ev) {
            mInterstitialLoading = false;
            if (ev.InterstitialAdLoadFailedEvent) ev.InterstitialAdLoadFailedEvent(e);
        });
        return;
    }
    // Every script that is not a load failure ends here, show_failure included: that one loads
    // normally and fails only in ShowInterstitial.
    Post(script == "slow" ? Seconds("ad_slow_seconds", 20) : answer, "InterstitialAdReadyEvent", [this](const AdEvents& ev) {
        mInterstitialLoading = false;
        mInterstitialReady = true;
        if (ev.InterstitialAdReadyEvent) ev.InterstitialAdReadyEvent();
    });
}

void LocalAdMediationSdk::ShowInterstitial() {
    const std::string script = Script("ad_interstitial");
    SdkRecorder::Record(kSdk, "ShowInterstitial", {{"script", script}, {"ready", mInterstitialReady}});
    if (!mInterstitialReady || mShowing.active || script == "show_failure") {
        // With an advertisement ready and nothing on screen, only the script can be the cause, so
        // the error is 524; otherwise it is 509.
        const AdError e = mInterstitialReady && !mShowing.active ? kShowFailed : kNotReady;
        // A scripted failure uses up the loaded interstitial, so the next show reports "No ads to
        // show" until another load succeeds.
        if (script == "show_failure") mInterstitialReady = false;
        Post(0, "InterstitialAdShowFailedEvent", [e](const AdEvents& ev) {
            if (ev.InterstitialAdShowFailedEvent) ev.InterstitialAdShowFailedEvent(e);
        });
        return;
    }
    mInterstitialReady = false;
    StartShow(AdUnit::Interstitial);
    // Opened is posted before ShowSucceeded, and Tick keeps posting order, so handlers see them in
    // that order.
    Post(0, "InterstitialAdOpenedEvent", [](const AdEvents& ev) {
        if (ev.InterstitialAdOpenedEvent) ev.InterstitialAdOpenedEvent();
    });
    Post(0, "InterstitialAdShowSucceededEvent", [](const AdEvents& ev) {
        if (ev.InterstitialAdShowSucceededEvent) ev.InterstitialAdShowSucceededEvent();
    });
}

// Runs from Init and Close rather than from the game, so it records no call. mRewardedAvailable
// changes only when the answer is delivered, just before the handler hears of it.
void LocalAdMediationSdk::LoadRewarded() {
    const std::string script = Script("ad_rewarded");
    if (script == "no_fill") {
        Post(Seconds("ad_answer_seconds", 0.5), "RewardedVideoAvailabilityChangedEvent", [this](const AdEvents& ev) {
            mRewardedAvailable = false;
            if (ev.RewardedVideoAvailabilityChangedEvent) ev.RewardedVideoAvailabilityChangedEvent(false);
        });
        return;
    }
    const double delay = script == "slow" ? Seconds("ad_slow_seconds", 20) : Seconds("ad_answer_seconds", 0.5);
    Post(delay, "RewardedVideoAvailabilityChangedEvent", [this](const AdEvents& ev) {
        mRewardedAvailable = true;
        if (ev.RewardedVideoAvailabilityChangedEvent) ev.RewardedVideoAvailabilityChangedEvent(true);
    });
}

bool LocalAdMediationSdk::IsRewardedVideoAvailable() { return mInitialized && mRewardedAvailable && !mShowing.active; }

void LocalAdMediationSdk::ShowRewardedVideo() {
    const std::string script = Script("ad_rewarded");
    SdkRecorder::Record(kSdk, "ShowRewardedVideo", {{"script", script}, {"available", mRewardedAvailable}});
    if (!IsRewardedVideoAvailable() || script == "show_failure") {
        // Unlike the interstitial, a scripted failure leaves the video available, so the next
        // attempt fails with 524 again.
        const AdError e = IsRewardedVideoAvailable() ? kShowFailed : kNotReady;
        Post(0, "RewardedVideoAdShowFailedEvent", [e](const AdEvents& ev) {
            if (ev.RewardedVideoAdShowFailedEvent) ev.RewardedVideoAdShowFailedEvent(e);
        });
        return;
    }
    mRewardedAvailable = false;
    StartShow(AdUnit::RewardedVideo);
    // Must follow StartShow, which resets the whole of mShowing.
    mShowing.closeEarly = script == "closed_early";
    Post(0, "RewardedVideoAdOpenedEvent", [](const AdEvents& ev) {
        if (ev.RewardedVideoAdOpenedEvent) ev.RewardedVideoAdOpenedEvent();
    });
    Post(0, "RewardedVideoAdStartedEvent", [](const AdEvents& ev) {
        if (ev.RewardedVideoAdStartedEvent) ev.RewardedVideoAdStartedEvent();
    });
}

// Both callers first check that nothing is showing. A nested start would save the frozen scale 0
// as mHeldTimeScale, and closing would then leave the game stopped.
void LocalAdMediationSdk::StartShow(AdUnit unit) {
    mShowing = Showing{};
    mShowing.active = true;
    mShowing.unit = unit;
    mShowing.start = Now();
    ++(unit == AdUnit::Interstitial ? mInterstitialsShown : mVideosShown);
    // Read once per show, so changing the setting does not alter an advertisement already running.
    mShowing.length = Seconds("ad_show_seconds", 5);
    // The advertisement covers the game: its time stands still until the advertisement is closed.
    mHeldTimeScale = Time::timeScale();
    // The countdown is unaffected, because Now() uses real time and not scaled time.
    Time::setTimeScale(0);
    Panel().ShowFullScreen(unit == AdUnit::Interstitial ? N_("Advertisement") : N_("Rewarded video"));
    // A video can be closed from the start; Tick reveals the interstitial's button when its
    // countdown ends.
    Panel().SetCloseVisible(unit == AdUnit::RewardedVideo);
}

// With a length of 5 and a press after 3 seconds, 2 remain: an interstitial ignores the press,
// while a video closes and records 2. That video earns nothing, since Tick posts the reward only
// once no time remains.
void LocalAdMediationSdk::PressClose() {
    if (!mShowing.active) return;
    const double remaining = mShowing.length - (Now() - mShowing.start);
    if (mShowing.unit == AdUnit::Interstitial && remaining > 0) return;  // its close button is not there yet
    SdkRecorder::Record(kSdk, "PressClose", {{"remaining", std::max(0.0, remaining)}});
    Close();
}

// The common end for a button press, a scripted early close and the headless timeout.
void LocalAdMediationSdk::Close() {
    const AdUnit unit = mShowing.unit;
    mShowing.active = false;
    Time::setTimeScale(mHeldTimeScale);
    Panel().HideFullScreen();
    if (unit == AdUnit::Interstitial) {
        Post(0, "InterstitialAdClosedEvent", [](const AdEvents& ev) {
            if (ev.InterstitialAdClosedEvent) ev.InterstitialAdClosedEvent();
        });
        return;
    }
    Post(0, "RewardedVideoAdClosedEvent", [](const AdEvents& ev) {
        if (ev.RewardedVideoAdClosedEvent) ev.RewardedVideoAdClosedEvent();
    });
    // Posted before LoadRewarded queues its answer, so handlers hear "unavailable" before the next
    // video is announced, even with an answer delay of 0.
    Post(0, "RewardedVideoAvailabilityChangedEvent", [](const AdEvents& ev) {
        if (ev.RewardedVideoAvailabilityChangedEvent) ev.RewardedVideoAvailabilityChangedEvent(false);
    });
    LoadRewarded();  // the service fetches the next video by itself
}

void LocalAdMediationSdk::LoadBanner() {
    const std::string script = Script("ad_banner");
    SdkRecorder::Record(kSdk, "LoadBanner", {{"script", script}});
    const bool fails = script == "load_failure" || script == "no_fill";
    const AdError e = script == "no_fill" ? kNoFill : kLoadFailed;
    Post(Seconds("ad_answer_seconds", 0.5), fails ? "BannerAdLoadFailedEvent" : "BannerAdLoadedEvent", [this, fails, e](const AdEvents& ev) {
        // A failed load also clears a banner loaded earlier. The strip is updated before the
        // handler runs, so IsBannerVisible already agrees with the event.
        mBannerLoaded = !fails;
        SyncBanner();
        if (fails) {
            if (ev.BannerAdLoadFailedEvent) ev.BannerAdLoadFailedEvent(e);
        } else if (ev.BannerAdLoadedEvent) {
            ev.BannerAdLoadedEvent();
        }
    });
}

void LocalAdMediationSdk::DisplayBanner() {
    SdkRecorder::Record(kSdk, "DisplayBanner");
    // Remembered even when no banner is loaded yet; the strip then appears once a load succeeds.
    mBannerVisible = true;
    SyncBanner();
}

void LocalAdMediationSdk::HideBanner() {
    SdkRecorder::Record(kSdk, "HideBanner");
    mBannerVisible = false;
    SyncBanner();
}

void LocalAdMediationSdk::DestroyBanner() {
    SdkRecorder::Record(kSdk, "DestroyBanner");
    mBannerLoaded = false;
    // Clearing the wish to show as well means a later load stays hidden until DisplayBanner is
    // called again.
    mBannerVisible = false;
    SyncBanner();
}

void LocalAdMediationSdk::SyncBanner() { Panel().SetBannerVisible(mBannerLoaded && mBannerVisible); }

void LocalAdMediationSdk::Tick() {
    const double now = Now();
    if (mShowing.active) {
        const double elapsed = now - mShowing.start;
        const double remaining = mShowing.length - elapsed;
        // Rounds up, so 4.2 seconds left shows 5 and 0.3 shows 1; the text is empty once time is
        // up.
        Panel().SetCountdown(remaining > 0 ? std::to_string(static_cast<int>(std::ceil(remaining))) : "");
        // Tested before the end of the video, so even a late frame that jumps past the full length
        // gives no reward. With a length of 5 it closes at 2.5 seconds.
        if (mShowing.unit == AdUnit::RewardedVideo && mShowing.closeEarly && elapsed >= mShowing.length / 2) {
            Close();  // the viewer gave up before the reward
        } else if (remaining <= 0) {
            if (mShowing.unit == AdUnit::Interstitial) Panel().SetCloseVisible(true);
            // This branch runs every frame until the advertisement is closed; the flag keeps the
            // reward to one per show.
            if (mShowing.unit == AdUnit::RewardedVideo && !mShowing.rewardGiven) {
                mShowing.rewardGiven = true;
                Post(0, "RewardedVideoAdEndedEvent", [](const AdEvents& ev) {
                    if (ev.RewardedVideoAdEndedEvent) ev.RewardedVideoAdEndedEvent();
                });
                Post(0, "RewardedVideoAdRewardedEvent", [](const AdEvents& ev) {
                    if (ev.RewardedVideoAdRewardedEvent) ev.RewardedVideoAdRewardedEvent("DefaultRewardedVideo");
                });
            }
            // Headless nobody presses the button: the advertisement closes half a second after its end.
            if (Engine::IsHeadless() && remaining <= -0.5) Close();
        }
    }
    // Deliver what is due, in the order it was posted; handlers may post more (delivered later).
    std::vector<Pending> due;
    // Due entries are moved out before any handler runs, because a handler may call Post, and
    // growing mPending would invalidate this iteration.
    for (auto it = mPending.begin(); it != mPending.end();) {
        if (it->at <= now) {
            due.push_back(std::move(*it));
            it = mPending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        // Recorded before delivery, so calls made by the handler come after their event in the
        // record.
        SdkRecorder::Record(kSdk, "Event", {{"event", p.name}});
        p.deliver(mEvents);
    }
}

// ---- the SDK in use ----

namespace {
std::unique_ptr<AdMediationSdk>& Slot() {
    static std::unique_ptr<AdMediationSdk> s;
    return s;
}
}  // namespace

AdMediationSdk& AdMediationSdk::Instance() {
    // Built on first use, and again after SetInstance was given null.
    if (!Slot()) Slot() = std::make_unique<LocalAdMediationSdk>();
    return *Slot();
}

// Destroys the previous SDK, so references obtained earlier from Instance() no longer hold.
void AdMediationSdk::SetInstance(std::unique_ptr<AdMediationSdk> sdk) { Slot() = std::move(sdk); }

}  // namespace engine::sdk
