// Advertisements: the policy, rewarded videos reaching their caller once, and the SDK stand-in's scripts.
#include "foundation/GameCoroutine.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Translation.h"
#include "platform/ui/Text.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/LocalAdMediationSdk.h"
#include "services/AdManager.h"
#include "services/AdPerception.h"
#include "services/MediationAdProvider.h"
#include "services/RewardedAdToken.h"
#include "support/FlowTest.h"

#include <memory>

namespace {

using engine::Prefs;
using namespace tolvane;

// A screen that doubles its gold with a rewarded video, the way the end-of-battle screen does: the
// manager waits 3 s for a video, the screen gives up after its own 5 s.
class RewardCaller : public engine::Behaviour {
    ENGINE_COMPONENT(RewardCaller)
public:
    RewardCaller() = default;
    // Copies the Behaviour part only. The copy starts with its own empty outcome list, token and
    // timer, so it cannot answer for a video the original asked for.
    RewardCaller(const RewardCaller& o) : Behaviour(o) {}
    // Shared, so that a test can still read the outcomes after the component has been destroyed.
    std::shared_ptr<std::vector<std::string>> outcomes = std::make_shared<std::vector<std::string>>();

    void DoubleGold() {
        // The timer starts before the video is requested, so Watched has a handle to cancel
        // however early the answer comes.
        mTimeout = GameCoroutine::DelayedCall([this] { LoadingTimeout(); }, 5.0f);
        if (AdManager::IsInitialized()) AdManager::instance()->LoadAndShowRewardedAd(mToken.Bind([this](bool ok, const std::string&, int) { Watched(ok); }), 3.0f);
    }

protected:
    // The delayed call captures this, so it must not outlive the component.
    void OnDestroy() override { GameCoroutine::CancelCall(mTimeout); }

private:
    // Cancelling the timer first keeps a paid video from being followed by a "timeout" outcome.
    void Watched(bool ok) {
        GameCoroutine::CancelCall(mTimeout);
        outcomes->push_back(ok ? "reward" : "no reward");
    }
    // Ends the wait on both sides: the manager stops loading and playing, and the revoked token
    // keeps a late answer from reaching Watched. Without the second step a slow video could add
    // another outcome after "timeout".
    void LoadingTimeout() {
        if (AdManager::IsInitialized()) AdManager::instance()->CancelRewardedAdLoadAndPlay();
        mToken.Revoke();
        outcomes->push_back("timeout");
    }
    RewardedAdToken mToken;
    CallHandle mTimeout;
};

class AdTest : public fmtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // These flags are static and outlive a test. The policy test changes them, so each test
        // starts from known values.
        ContrastTest::PlayAD = true;
        AdManager::AdEnable = true;
        AdPerception::gameEntered = false;
        // Two seconds is shorter than the waits used below, so a shown advertisement can finish
        // within them.
        engine::Settings::Set("ad_show_seconds", "2");
    }
    void TearDown() override {
        FlowTest::TearDown();
        AdPerception::gameEntered = false;
    }
    /// The manager's object as the splash scene has it; its first frame made the provider.
    AdPerception* MakeManager() {
        engine::GameObject* go = engine::GameObject::Create("AdManager");
        go->AddComponent<AdManager>();
        auto* p = go->AddComponent<AdPerception>();
        Step(1);
        EXPECT_TRUE(AdManager::IsInitialized());
        return p;
    }
    // The cast to a reference throws std::bad_cast if another SDK implementation is active, so a
    // wrong setup fails at once.
    static engine::sdk::LocalAdMediationSdk& Sdk() { return dynamic_cast<engine::sdk::LocalAdMediationSdk&>(engine::sdk::AdMediationSdk::Instance()); }
    // With an empty key every recorded call counts. Otherwise only calls whose field equals the
    // value do, and a call without that field is read as having an empty one.
    static size_t Count(const std::string& sdk, const std::string& call, const std::string& key = {}, const std::string& value = {}) {
        size_t n = 0;
        for (auto& c : Calls(sdk, call)) n += key.empty() || c.value(key, "") == value;
        return n;
    }
    /// An empty world and fresh SDK stand-ins, the preference store kept (one case of a table).
    static void FreshWorld() {
        engine::Engine::ResetForTests();
        engine::SceneManager::CreateScene("Test");
        engine::sdk::ResetSdksForTests();
    }
    static engine::Scene Scene(const char* name) { return engine::Scene{1, name, true}; }
};

TEST_F(AdTest, EveryScriptedRewardedOutcomeReachesTheCallerExactlyOnce) {
    // Only a filled video pays. The other scripts end through the screen's own 5 s timer, so
    // "timeout" is expected even where loading or showing failed earlier, and "no reward" is not
    // expected for any script.
    const struct {
        const char* script;
        const char* outcome;
    } cases[] = {{"fill", "reward"}, {"no_fill", "timeout"}, {"show_failure", "timeout"}, {"closed_early", "timeout"}, {"slow", "timeout"}};
    for (const auto& c : cases) {
        FreshWorld();
        engine::Settings::Set("ad_rewarded", c.script);
        MakeManager();
        StepSeconds(1);  // the service has its first answer
        auto* caller = engine::GameObject::Create("Screen")->AddComponent<RewardCaller>();
        // Takes a share of the list, so reading it does not depend on the component still being
        // there.
        auto outcomes = caller->outcomes;
        caller->DoubleGold();
        StepSeconds(30);  // beyond every time-out and a slow answer
        // The size check comes after the long wait on purpose: a reward arriving after the
        // time-out would show up as a second entry.
        ASSERT_EQ(outcomes->size(), 1u) << c.script;
        EXPECT_EQ(outcomes->at(0), c.outcome) << c.script;
        EXPECT_FALSE(Sdk().IsShowing()) << c.script;
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << c.script;  // the game's time runs again
    }
}

TEST_F(AdTest, RewardReachesNobodyOnceItsCallerIsGoneOrWasPaid) {
    MakeManager();
    StepSeconds(1);
    auto* caller = engine::GameObject::Create("Screen")->AddComponent<RewardCaller>();
    auto outcomes = caller->outcomes;
    caller->DoubleGold();
    // The screen is destroyed only once the video is up, so the reward is still to come when its
    // receiver goes.
    ASSERT_TRUE(StepUntil([] { return Sdk().IsShowing(); }, 600));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // the advertisement covers the game
    engine::GameObject::Destroy(caller->gameObject());
    StepSeconds(5);
    EXPECT_TRUE(outcomes->empty());
    // The SDK did grant the reward, so the empty list above means it was withheld from the
    // destroyed screen, not that it was never earned.
    EXPECT_EQ(Count("ads", "Event", "event", "RewardedVideoAdRewardedEvent"), 1u);

    // A second reward for a show that already paid reaches nobody; unknown names run nothing.
    auto* again = engine::GameObject::Create("Screen")->AddComponent<RewardCaller>();
    again->DoubleGold();
    // Eight seconds outlast both the 2 s video and the 5 s timer, so a timer left running would
    // have added "timeout" by now.
    StepSeconds(8);
    ASSERT_EQ(*again->outcomes, std::vector<std::string>{"reward"});
    AdProvider* provider = AdManager::instance()->adProvider();
    // The result only says that the event name and its arguments were accepted; the unchanged list
    // below shows that nobody was paid twice.
    EXPECT_TRUE(provider->InvokeEvent("RewardedVideoAdRewardedEvent", {"DefaultRewardedVideo"}));
    EXPECT_EQ(again->outcomes->size(), 1u);
    EXPECT_FALSE(provider->InvokeEvent("~MediationAdProvider", {}));
    // This name is known, but "x" is not a number for the error code, so the handler does not run.
    // The same event with "509" runs and sets the state to Failure.
    EXPECT_FALSE(provider->InvokeEvent("InterstitialAdLoadFailedEvent", {"x", "y"}));
    EXPECT_TRUE(provider->InvokeEvent("InterstitialAdLoadFailedEvent", {"509", "No fill"}));
    EXPECT_EQ(AdManager::instance()->interstitialAdState(), AdState::Failure);
}

TEST_F(AdTest, PolicyDecidesWhichAdvertisementShows) {
    const struct {
        const char* what;
        int appStart, stagesWon;
        bool noForcedAds, playAd;
        size_t startupShows;
        bool interstitialLoads, banner;
        bool network = true;  // an ad network answers; without one the stand-in has nothing to fill
    } cases[] = {
        {"third start", 3, 5, false, true, 0, true, true},
        {"fourth start", 4, 5, false, true, 1, true, true},
        {"fourth start, three stages won", 4, 3, false, true, 0, false, true},
        {"no forced ads", 4, 5, true, true, 0, false, false},
        {"group without ads", 4, 5, false, false, 0, false, false},
        {"fourth start, no ad network", 4, 5, false, true, 0, true, false, false},
    };
    for (const auto& c : cases) {
        FreshWorld();
        for (const auto& e : engine::Settings::Known())
            if (std::string_view(e.key) == "ad_interstitial" || std::string_view(e.key) == "ad_banner")
                engine::Settings::Set(e.key, c.network ? "fill" : e.defaultValue);
        Prefs::DeleteAll();
        AdPerception::gameEntered = false;
        ContrastTest::PlayAD = c.playAd;
        Prefs::SetInt(AdPerception::APP_STARTUP_COUNT_KEY, c.appStart - 1);
        Prefs::SetInt(AdPerception::CURR_MAX_LEVEL_KEY, c.stagesWon);
        AdManager::SetNoForcedAds(c.noForcedAds);
        const size_t showsBefore = Count("ads", "ShowInterstitial"), loadsBefore = Count("ads", "LoadInterstitial");
        const size_t eventsBefore = Count("app_analytics", "LogEvent", "event", "EVT_INT_Level_End");

        AdPerception* policy = MakeManager();
        EXPECT_EQ(Prefs::GetInt(AdPerception::APP_STARTUP_COUNT_KEY), c.appStart) << c.what;
        policy->OnActiveSceneChanged(Scene("Splash"), Scene("MainCity"));
        StepSeconds(8);
        EXPECT_EQ(Count("ads", "ShowInterstitial") - showsBefore, c.startupShows) << c.what;
        EXPECT_EQ(Count("app_analytics", "LogEvent", "event", "EVT_INT_Level_End") - eventsBefore, c.startupShows) << c.what;
        EXPECT_EQ(Count("ads", "LoadInterstitial") > loadsBefore, c.interstitialLoads) << c.what;
        EXPECT_EQ(Sdk().IsBannerVisible(), c.banner) << c.what;
        if (c.noForcedAds) {
            EXPECT_EQ(AdManager::instance()->interstitialAdState(), AdState::Nil) << c.what;
        }

        // Back in the main menu after a battle: no second start-up interstitial in this run.
        policy->OnActiveSceneChanged(Scene("Battle_Grass"), Scene("MainCity"));
        StepSeconds(7);
        EXPECT_EQ(Count("ads", "ShowInterstitial") - showsBefore, c.startupShows) << c.what;
    }
    // The battle's end raises the highest stage count, never lowers it.
    ContrastTest::PlayAD = true;
    engine::EventBus::Broadcast(MsgType::BATTLE_END_AD, 9);
    engine::EventBus::Broadcast(MsgType::BATTLE_END_AD, 2);
    EXPECT_EQ(Prefs::GetInt(AdPerception::CURR_MAX_LEVEL_KEY), 9);
}

TEST_F(AdTest, InterstitialScriptsAndTheStandInPanel) {
    const struct {
        const char* script;
        AdState afterLoad;
        AdState afterShow;
        bool closeActionRuns;
    } cases[] = {{"fill", AdState::Loaded, AdState::Close, true},
                 {"no_fill", AdState::Failure, AdState::Failure, true},
                 {"load_failure", AdState::Failure, AdState::Failure, true},
                 {"show_failure", AdState::Loaded, AdState::Failure, true},
                 {"slow", AdState::Request, AdState::Failure, true}};
    for (const auto& c : cases) {
        FreshWorld();
        log.Clear();
        engine::Settings::Set("ad_interstitial", c.script);
        MakeManager();
        AdManager* m = AdManager::instance();
        m->LoadInterstitialAd();
        EXPECT_EQ(m->interstitialAdState(), AdState::Request) << c.script;
        StepSeconds(1);
        EXPECT_EQ(m->interstitialAdState(), c.afterLoad) << c.script;
        int closed = 0;
        m->ShowInterstitialAd([&] { ++closed; });
        StepSeconds(4);
        EXPECT_EQ(m->interstitialAdState(), c.afterShow) << c.script;
        EXPECT_EQ(closed, 1) << c.script;  // the screen waiting for it goes on, shown or not
        // An advertisement that fills, or one that does not, is the ordinary life of ads: no error line.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.script;
    }
    EXPECT_TRUE(log.Contains("InterstitialAdShowFailedEvent"));  // the last failure is still on the log
    // In a window the player closes the advertisement, once its countdown has ended.
    engine::sdk::ResetSdksForTests();
    engine::Settings::Set("ad_interstitial", "fill");
    engine::Engine::SetHeadless(false);
    auto& sdk = Sdk();
    sdk.LoadInterstitial();
    StepSeconds(1);
    sdk.ShowInterstitial();
    Step(2);
    ASSERT_TRUE(sdk.IsShowing());
    sdk.PressClose();
    StepSeconds(5);
    EXPECT_TRUE(sdk.IsShowing());  // nobody pressed after the countdown
    sdk.PressClose();
    Step(1);
    engine::Engine::SetHeadless(true);
    EXPECT_FALSE(sdk.IsShowing());
    EXPECT_EQ(Count("ads", "PressClose"), 1u);
}

TEST_F(AdTest, ALoadThatFailsAlikeAgainAndAgainIsLoggedOnce) {
    Prefs::SetInt(AdPerception::CURR_MAX_LEVEL_KEY, 5);
    Prefs::SetInt(AdPerception::APP_STARTUP_COUNT_KEY, 1);
    engine::Settings::Set("ad_interstitial", "no_fill");
    AdPerception* policy = MakeManager();
    policy->OnActiveSceneChanged(Scene("Splash"), Scene("MainCity"));
    const auto failures = [&] {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.level == engine::LogLevel::Warning && l.text.find("InterstitialAdLoadFailedEvent") != std::string::npos;
        return n;
    };
    const size_t loadsBefore = Count("ads", "LoadInterstitial");
    StepSeconds(20);
    EXPECT_GE(Count("ads", "LoadInterstitial") - loadsBefore, 5u);  // the game keeps asking
    EXPECT_EQ(failures(), 1);
    engine::Settings::Set("ad_interstitial", "load_failure");  // another answer is news
    StepSeconds(5);
    EXPECT_EQ(failures(), 2);
    engine::Settings::Set("ad_interstitial", "fill");
    StepSeconds(5);
    ASSERT_EQ(AdManager::instance()->interstitialAdState(), AdState::Loaded);
    engine::Settings::Set("ad_interstitial", "load_failure");  // after a fill the same failure is news again
    AdManager::instance()->ShowInterstitialAd();
    StepSeconds(8);
    EXPECT_EQ(failures(), 3);
}

// The stand-in's panel speaks the player's language like the rest of the game: a Russian player
// read "Rewarded video / a stand-in of the advertisement service / Close" in English.
TEST_F(AdTest, TheStandInPanelSpeaksThePlayersLanguage) {
    engine::Translation::Reset();
    engine::Translation::Init("fortmerge", {std::string(FM_DATA_DIR) + "/locale"});
    engine::Translation::SetLanguage("ru");
    MakeManager();
    StepSeconds(1);
    Sdk().ShowRewardedVideo();
    Step(2);
    ASSERT_TRUE(Sdk().IsShowing());
    const auto shown = [](const char* path) {
        engine::Transform* t = engine::GameObject::Find("AdStandIn")->transform().Find(path);
        return t ? t->gameObject()->GetComponent<engine::Text>()->shownText() : std::string("(none)");
    };
    EXPECT_EQ(shown("Title"), "Видео за награду");
    EXPECT_EQ(shown("Note"), "заглушка рекламного сервиса");
    EXPECT_EQ(shown("Close/Label"), "Закрыть");
    engine::Translation::Reset();
}

}  // namespace
