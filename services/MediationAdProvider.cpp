// The ad-mediation provider: SDK set-up, its events and the provider's operations.
#include "services/MediationAdProvider.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/sdk/AppSupport.h"
#include "platform/sdk/AttributionSdk.h"

#include <algorithm>
#include <cctype>
#include <charconv>

using engine::Log;
using engine::sdk::AdError;
using engine::sdk::AdMediationSdk;

namespace tolvane {

namespace {

// Accepts a text only when the whole of it is one decimal int: "-5" passes, while "12x", " 12",
// "+12", an empty text and a number too large for int are refused.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// A handler with an error argument, run by name: (code, description).
std::function<bool(const std::vector<std::string>&)> ErrorHandler(std::function<void(const AdError&)> fn) {
    // The arguments are checked before fn runs, so a call that does not fit changes no state.
    // {"7", "no fill"} reaches fn as code 7 with that description; {"x", "no fill"} or a single
    // text returns false.
    return [fn](const std::vector<std::string>& a) {
        AdError e;
        if (a.size() != 2 || !ParseInt(a[0], e.code)) return false;
        e.description = a[1];
        fn(e);
        return true;
    };
}

std::function<bool(const std::vector<std::string>&)> PlainHandler(std::function<void()> fn) {
    return [fn](const std::vector<std::string>& a) {
        if (!a.empty()) return false;
        fn();
        return true;
    };
}

}  // namespace

std::string MediationAdProvider::APP_KEY() { return engine::Settings::Get("ad_app_key"); }

// Sets the SDK up in a fixed sequence, then routes its events to the member handlers. From there
// on the ad states and callbacks change mainly through those handlers. The lambdas hold this, so
// the object must stay at its address until the destructor has detached them.
MediationAdProvider::MediationAdProvider() {
    AdMediationSdk& sdk = AdMediationSdk::Instance();
    // 1. The user id is the attribution SDK's advertising id.
    sdk.SetUserId(engine::sdk::AttributionSdk::Instance().GetAdid());
    // 2. The two ad units; the banner is not one of them.
    const std::string key = APP_KEY();
    // Digits and a to f pass, A to F do not. The result only decides whether a warning is logged:
    // Init below receives the key either way, and an empty key is passed on without a warning.
    const bool keyOk = key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)); });
    if (!keyOk && !key.empty()) Log::Warning("MediationAdProvider: the setting ad_app_key is not 8 lowercase hex digits (\"{}\")", key);
    sdk.Init(key, {engine::sdk::AdUnit::Interstitial, engine::sdk::AdUnit::RewardedVideo});
    // 3.
    sdk.ValidateIntegration();
    sdk.ShouldTrackNetworkState(false);
    // 4. The handlers.
    engine::sdk::AdEvents ev;
    ev.BannerAdLoadedEvent = [this] { BannerAdLoadedEvent(); };
    ev.BannerAdLoadFailedEvent = [this](const AdError& e) { BannerAdLoadFailedEvent(e); };
    ev.BannerAdClickedEvent = [] {};
    ev.BannerAdScreenPresentedEvent = [] {};
    ev.BannerAdScreenDismissedEvent = [] {};
    ev.BannerAdLeftApplicationEvent = [] {};
    ev.InterstitialAdReadyEvent = [this] { InterstitialAdReadyEvent(); };
    ev.InterstitialAdLoadFailedEvent = [this](const AdError& e) { InterstitialAdLoadFailedEvent(e); };
    ev.InterstitialAdShowSucceededEvent = [this] { InterstitialAdShowSucceededEvent(); };
    ev.InterstitialAdShowFailedEvent = [this](const AdError& e) { InterstitialAdShowFailedEvent(e); };
    ev.InterstitialAdOpenedEvent = [this] { InterstitialAdOpenedEvent(); };
    ev.InterstitialAdClickedEvent = [this] { InterstitialAdClickedEvent(); };
    ev.InterstitialAdClosedEvent = [this] { InterstitialAdClosedEvent(); };
    ev.RewardedVideoAvailabilityChangedEvent = [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); };
    ev.RewardedVideoAdRewardedEvent = [this](const std::string& p) { RewardedVideoAdRewardedEvent(p); };
    ev.RewardedVideoAdShowFailedEvent = [this](const AdError& e) { RewardedVideoAdShowFailedEvent(e); };
    ev.RewardedVideoAdClosedEvent = [this] { RewardedVideoAdClosedEvent(); };
    ev.RewardedVideoAdOpenedEvent = [] {};
    ev.RewardedVideoAdStartedEvent = [] {};
    ev.RewardedVideoAdEndedEvent = [] {};
    ev.RewardedVideoAdClickedEvent = [](const std::string&) {};
    sdk.SetEvents(std::move(ev));

    // The handlers InvokeEvent may run by name.
    mInvokable = {
        {"BannerAdLoadedEvent", PlainHandler([this] { BannerAdLoadedEvent(); })},
        {"BannerAdLoadFailedEvent", ErrorHandler([this](const AdError& e) { BannerAdLoadFailedEvent(e); })},
        {"InterstitialAdReadyEvent", PlainHandler([this] { InterstitialAdReadyEvent(); })},
        {"InterstitialAdLoadFailedEvent", ErrorHandler([this](const AdError& e) { InterstitialAdLoadFailedEvent(e); })},
        {"InterstitialAdShowSucceededEvent", PlainHandler([this] { InterstitialAdShowSucceededEvent(); })},
        {"InterstitialAdShowFailedEvent", ErrorHandler([this](const AdError& e) { InterstitialAdShowFailedEvent(e); })},
        {"InterstitialAdClosedEvent", PlainHandler([this] { InterstitialAdClosedEvent(); })},
        {"RewardedVideoAvailabilityChangedEvent",
         [this](const std::vector<std::string>& a) {
             // Only the exact texts "true" and "false" fit; "True" or "1" returns false and leaves
             // the state alone.
             if (a.size() != 1 || (a[0] != "true" && a[0] != "false")) return false;
             RewardedVideoAvailabilityChangedEvent(a[0] == "true");
             return true;
         }},
        {"RewardedVideoAdRewardedEvent",
         [this](const std::vector<std::string>& a) {
             if (a.size() != 1) return false;
             RewardedVideoAdRewardedEvent(a[0]);
             return true;
         }},
        {"RewardedVideoAdShowFailedEvent", ErrorHandler([this](const AdError& e) { RewardedVideoAdShowFailedEvent(e); })},
        {"RewardedVideoAdClosedEvent", PlainHandler([this] { RewardedVideoAdClosedEvent(); })},
    };
    // 5.
    initDone = true;
}

// The waiting routine and the SDK's handlers both capture this, so both must be let go here;
// otherwise a later frame or a late SDK event would call into a destroyed object.
MediationAdProvider::~MediationAdProvider() {
    if (rewardedCor) GameCoroutine::CancelCall(rewardedCor);
    AdMediationSdk::Instance().SetEvents({});
}

// ---- SDK events ----

void MediationAdProvider::BannerAdLoadedEvent() { bannerState = AdState::Loaded; }
void MediationAdProvider::BannerAdLoadFailedEvent(const AdError&) { bannerState = AdState::Failure; }

void MediationAdProvider::InterstitialAdReadyEvent() {
    Log::Info("InterstitialAdReadyEvent");
    interstitialState = AdState::Loaded;
    // Forgets the last logged code, so a failure after a successful load is logged again even when
    // its code is the same as before.
    mLoggedLoadFailure.reset();
}

// Repeated failures are filtered by code alone. With codes 7, 7, 9, 7 the first, third and fourth
// are logged, since each differs from the one before it; a changed description with the same code
// stays quiet. The state becomes Failure every time, which lets LoadInterstitialAd ask again.
void MediationAdProvider::InterstitialAdLoadFailedEvent(const AdError& error) {
    // The game asks again every hundred frames: a network with nothing to fill answers the same
    // each time, and the log says so once until the answer changes.
    if (mLoggedLoadFailure != error.code)
        Log::Warning("InterstitialAdLoadFailedEvent, code: {}, description : {} (asked again quietly until the answer changes)", error.code,
                     error.description);
    mLoggedLoadFailure = error.code;
    interstitialState = AdState::Failure;
}

void MediationAdProvider::RunInterstitialClose() {
    // Taken before it runs: the closing action belongs to one show.
    auto onClose = std::move(OnInterstitialAdClose);
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly. Doing
    // this before the call also means that an action which starts another show, and so stores a
    // new closing action, does not have that one wiped afterwards.
    OnInterstitialAdClose = nullptr;
    if (onClose) onClose();
}

void MediationAdProvider::InterstitialAdShowSucceededEvent() {
    // Set before the closing action runs: if the action asks for the next interstitial,
    // LoadInterstitialAd would return at once while the state was still Loaded.
    interstitialState = AdState::Shown;
    RunInterstitialClose();
    Log::Info("InterstitialAdShowSucceededEvent");
}

void MediationAdProvider::InterstitialAdShowFailedEvent(const AdError& error) {
    Log::Warning("InterstitialAdShowFailedEvent, code :{}, description : {}", error.code, error.description);
    // As on success, the state changes first and the closing action still runs, so a caller
    // waiting for it is not left hanging by a failed show.
    interstitialState = AdState::Failure;
    RunInterstitialClose();
}

void MediationAdProvider::InterstitialAdOpenedEvent() { Log::Info("InterstitialAdOpenedEvent"); }
void MediationAdProvider::InterstitialAdClickedEvent() { Log::Info("InterstitialAdClickedEvent"); }

// The closing action is not run here, as it already ran when the show started. This handler only
// records the state and the real time, which LastAdClosedTime shares with rewarded videos.
void MediationAdProvider::InterstitialAdClosedEvent() {
    Log::Info("InterstitialAdClosedEvent");
    interstitialState = AdState::Close;
    LastAdClosedTime = engine::Time::realtimeSinceStartup();
}

void MediationAdProvider::RewardedVideoAvailabilityChangedEvent(bool available) {
    // A change to unavailable is ignored, so rewardedState can stay Loaded after the video is
    // gone. The show path therefore does not rely on it but asks the SDK through
    // HasLoadedRewardedAd.
    if (available) rewardedState = AdState::Loaded;
}

void MediationAdProvider::RewardedVideoAdRewardedEvent(const std::string&) {
    rewardedState = AdState::Shown;
    // Moved to a local and cleared before the call, so a second reward event for the same show
    // finds nothing to call, and a callback that requests another video does not have its new
    // request cleared afterwards.
    RewardCallback cb = std::move(rewardedCallback);
    rewardedCallback = nullptr;  // one reward per show
    if (cb) cb(true, "someitem", 1);
}

void MediationAdProvider::RewardedVideoAdShowFailedEvent(const AdError&) {
    rewardedState = AdState::Failure;
    // The caller is not told of the failure; dropping the callback only makes sure that a later
    // reward event cannot reach it.
    rewardedCallback = nullptr;
}

void MediationAdProvider::RewardedVideoAdClosedEvent() {
    rewardedState = AdState::Close;
    rewardedCallback = nullptr;  // a reward can no longer come for this show
    LastAdClosedTime = engine::Time::realtimeSinceStartup();
}

// ---- operations ----

void MediationAdProvider::CreateBanner() { engine::sdk::AppSupport::showBanner(engine::sdk::AppSupport::currentActivity()); }

void MediationAdProvider::DestoryBanner() { AdMediationSdk::Instance().DestroyBanner(); }

void MediationAdProvider::SetBannerVisible(bool visible) {
    if (visible) AdMediationSdk::Instance().DisplayBanner();
    else AdMediationSdk::Instance().HideBanner();
}

void MediationAdProvider::LoadInterstitialAd() {
    // Calls may be repeated freely: while a load is running or an interstitial is ready, they do
    // nothing. From the other states, such as Failure or Close, a new load is started.
    if (interstitialState == AdState::Request || interstitialState == AdState::Loaded) return;
    AdMediationSdk::Instance().LoadInterstitial();
    interstitialState = AdState::Request;
}

// The action is stored before the SDK is asked, so that the show events find it. An earlier action
// that has not yet run is replaced and will not be called. The state is not checked here; callers
// look at GetInterstitialAdState first if they need a loaded ad.
void MediationAdProvider::ShowInterstitialAd(std::function<void()> onClose) {
    OnInterstitialAdClose = std::move(onClose);
    AdMediationSdk::Instance().ShowInterstitial();
}

bool MediationAdProvider::HasLoadedRewardedAd() { return AdMediationSdk::Instance().IsRewardedVideoAvailable(); }

// Waits in a routine until a video is available or the deadline passes, then shows the video if
// there is one. The callback stays inside the routine while waiting and moves to rewardedCallback
// only for the show, where the reward event picks it up.
void MediationAdProvider::LoadAndShowRewardedAd(RewardCallback callback, float timeout) {
    // A new request replaces a pending one: one show, one callback.
    CancelRewardedAdLoadAndPlay();
    // The deadline is in game time, not real time: a call at 100 s with the default timeout of 15
    // gives up at 115 s, and time during which the game clock stands still does not count.
    const float deadline = engine::Time::time() + timeout;
    rewardedCor = GameCoroutine::WaitCallUntil([this, deadline] { return HasLoadedRewardedAd() || engine::Time::time() >= deadline; },
                                               [this, callback = std::move(callback)] {
                                                   // The routine has ended its wait, so its handle is
                                                   // dropped first; a later cancel or the destructor
                                                   // then does not try to cancel a finished call.
                                                   rewardedCor = {};
                                                   Log::Info("MediationAdProvider LoadAndShowRewardedAd: waiting is over");
                                                   // The wait ends for either of two reasons, so
                                                   // availability is asked again. After a time-out
                                                   // without a video the callback is discarded
                                                   // uncalled; a video that is ready just at the
                                                   // deadline is still shown.
                                                   if (!HasLoadedRewardedAd()) return;
                                                   // Must be in place before the show is requested,
                                                   // because the reward event delivers only to whatever
                                                   // is stored here.
                                                   rewardedCallback = callback;
                                                   AdMediationSdk::Instance().ShowRewardedVideo();
                                                   Log::Info("MediationAdProvider LoadAndShowRewardedAd: showing the rewarded video");
                                               });
}

void MediationAdProvider::CancelRewardedAdLoadAndPlay() {
    // The caller stopped waiting: a reward still to come reaches nobody.
    rewardedCallback = nullptr;
    // Without a waiting routine there is nothing more to stop. This is the usual case for a first
    // request, and also the case once the wait is over and the video has been shown: the SDK is
    // not told to close it.
    if (!rewardedCor) return;
    Log::Info("MediationAdProvider CancelRewardedAdLoadAndPlay: the pending load and show is cancelled");
    GameCoroutine::CancelCall(rewardedCor);
    rewardedCor = {};
}

}  // namespace tolvane
