// Process start: the contrast group per application version and what the analytics services hear.
#include "app/GameGlobal.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/sdk/AppAnalyticsSdk.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/SocialSdk.h"
#include "services/GMS.h"
#include "support/FlowTest.h"

#include <fstream>

namespace {

using engine::Prefs;

// The tests act out whole process starts and then check the stored prefs and the calls that the
// local SDKs recorded.
class GameGlobalTest : public fmtest::FlowTest {
protected:
    /// One process start: the start-up object's first frame and the SDKs' answers.
    void Launch() {
        engine::GameObject::Create("GameGlobal")->AddComponent<GameGlobal>();
        Step(3);
    }
    // Running totals, not counts per launch: recorded calls outlive Relaunch, so a second launch
    // adds to the first. The fields stand in the order in which Count fills them.
    struct Seen {
        size_t socialContrast, appContrastEvent, appContrastProperty, socialVersion, appVersion;
    };
    static Seen Count() {
        auto socialEvents = Calls("social", "LogAppEvent");
        auto appEvents = Calls("app_analytics", "LogEvent");
        auto named = [](const std::vector<nlohmann::json>& v, const std::string& name) {
            return static_cast<size_t>(std::count_if(v.begin(), v.end(), [&](const nlohmann::json& l) { return l["event"] == name; }));
        };
        // The group 8 is part of the app analytics event name, while the social SDK gets it as a
        // parameter. The version in the last name is read at the time of the call, so after a
        // version change appVersion counts the new version's events only.
        return {named(socialEvents, "EVT_CONTRAST_TEST"), named(appEvents, "EVT_CONTRAST_TEST_8"), Calls("app_analytics", "SetUserProperty").size(),
                named(socialEvents, "EVT_VERSION_OPEN"), named(appEvents, "EVT_VERSION_OPEN_" + engine::sdk::Device::AppVersion())};
    }
};

TEST_F(GameGlobalTest, FirstLaunchOfAVersionDrawsAGroupAndReportsItOnce) {
    Launch();
    const std::string key = engine::sdk::Device::AppVersion() + "_contrast_test";
    // The default of -1 tells a group that was never stored from a stored one.
    EXPECT_EQ(Prefs::GetInt(key, -1), 8);
    EXPECT_EQ(Prefs::GetInt(ContrastTest::CONTRAST_NEW, 0), 1);
    EXPECT_TRUE(ContrastTest::PlayAD);
    Seen s = Count();
    EXPECT_EQ(s.socialContrast, 1u);
    EXPECT_EQ(s.appContrastEvent, 1u);
    EXPECT_EQ(s.appContrastProperty, 1u);
    EXPECT_EQ(s.socialVersion, 1u);
    EXPECT_EQ(s.appVersion, 1u);
    const auto social = Calls("social", "LogAppEvent");
    const auto contrast = std::find_if(social.begin(), social.end(), [](const nlohmann::json& l) { return l["event"] == "EVT_CONTRAST_TEST"; });
    EXPECT_EQ((*contrast)["params"]["CONTRAST_ID"], 8);
    EXPECT_EQ(Calls("app_analytics", "SetUserProperty")[0]["value"], "8");
    // The app-open event must be the first one logged, before the contrast and version events.
    EXPECT_EQ(Calls("app_analytics", "LogEvent")[0]["event"], engine::sdk::AppAnalyticsSdk::kEventAppOpen);
    EXPECT_EQ(Calls("social", "ActivateApp").size(), 1u);
    EXPECT_TRUE(GMS::Instance().hasInit);
    EXPECT_EQ(engine::sdk::Device::SleepTimeout(), engine::sdk::Device::kSleepNever);
    EXPECT_EQ(engine::sdk::Device::TargetFrameRate(), 60);

    // The same version again: the stored group stays, the mark goes, no contrast event.
    Relaunch();
    // The group's key already exists for this version, so this launch draws nothing and removes
    // the CONTRAST_NEW mark that the first one set.
    Launch();
    EXPECT_EQ(Prefs::GetInt(key, -1), 8);
    EXPECT_FALSE(Prefs::HasKey(ContrastTest::CONTRAST_NEW));
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey(ContrastTest::CONTRAST_NEW));  // deleted on disk too
    const Seen again = Count();
    EXPECT_EQ(again.socialContrast, 1u);
    EXPECT_EQ(again.appContrastEvent, 1u);
    EXPECT_EQ(again.appContrastProperty, 1u);
    EXPECT_EQ(again.socialVersion, 2u);  // the version events come every launch
    EXPECT_EQ(again.appVersion, 2u);

    // A new version draws anew.
    Relaunch();
    // The version has to change before Launch, because the start-up object builds the key from it.
    // The group stored for the old version is under another key and is not found.
    engine::Settings::Set("app_version", "0.2.0");
    Launch();
    EXPECT_EQ(Prefs::GetInt("0.2.0_contrast_test", -1), 8);
    EXPECT_EQ(Prefs::GetInt(ContrastTest::CONTRAST_NEW, 0), 1);
    // One from the first launch and one from this; the launch in between added none.
    EXPECT_EQ(Count().socialContrast, 2u);
}

TEST_F(GameGlobalTest, SurvivesSceneChangesEndsTheSessionAndFollowsTheSdkVisibility) {
    Launch();
    // Kept to compare by address: the same object must still be there after the second start-up
    // object and the scene change.
    GameGlobal* g = GameGlobal::Existing();
    ASSERT_NE(g, nullptr);
    // A second start-up object (the splash loaded again) does nothing and goes.
    engine::GameObject::Create("Second")->AddComponent<GameGlobal>();
    Step(3);
    EXPECT_EQ(GameGlobal::Existing(), g);
    // Still one Init after two start-up objects, so the second one did not set up the SDKs again.
    EXPECT_EQ(Calls("social", "Init").size(), 1u);

    // The test writes a small scene of its own, so the change does not depend on the game's
    // content. Finding "Gate" proves that the new scene was really loaded.
    std::filesystem::create_directories(dir + "/content/Scenes");
    std::ofstream(dir + "/content/Scenes/Town.json") << R"({"objects": [{"name": "Gate"}]})";
    InitPaths(dir + "/content");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Town"));
    Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Town");
    EXPECT_NE(engine::GameObject::Find("Gate"), nullptr);
    EXPECT_EQ(GameGlobal::Existing(), g);

    // The cast is unchecked, so it holds only while the local SDK is the installed instance.
    // SetGameShown plays the SDK's report that the game was covered or shown again, which stops
    // and restarts game time.
    auto& social = static_cast<engine::sdk::LocalSocialSdk&>(engine::sdk::SocialSdk::Instance());
    social.SetGameShown(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    social.SetGameShown(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Checked before the world is cleared, so that the one call found afterwards can only come
    // from the end of the process and not from the scene change.
    EXPECT_TRUE(Calls("game_analytics", "SessionEnd").empty());
    engine::World::Clear();  // the process ends
    EXPECT_EQ(Calls("game_analytics", "SessionEnd").size(), 1u);
    EXPECT_EQ(GameGlobal::Existing(), nullptr);
}

TEST_F(GameGlobalTest, MissingAppAnalyticsDependenciesOnlyLogAnError) {
    auto sdk = std::make_unique<engine::sdk::LocalAppAnalyticsSdk>();
    sdk->SetDependencyStatus(engine::sdk::DependencyStatus::UnavailableMissing);
    // The replacement must be installed before Launch, since the dependency status is asked for
    // during start-up.
    engine::sdk::AppAnalyticsSdk::SetInstance(std::move(sdk));
    Launch();
    EXPECT_TRUE(log.Contains("unavailable_missing"));
    EXPECT_TRUE(Calls("app_analytics", "LogEvent").empty());
    // The contrast event and the version event, as on any first launch of a version.
    EXPECT_EQ(Calls("social", "LogAppEvent").size(), 2u);  // the other SDK goes on
    EXPECT_TRUE(GMS::Instance().hasInit);
}

}  // namespace
