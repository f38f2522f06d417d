// The SDK stand-ins: every call lands in analytics.jsonl, answers come on a later frame, ids persist.
#include "platform/Prefs.h"
#include "platform/sdk/AppAnalyticsSdk.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/sdk/SocialSdk.h"
#include "tests/platform/SaveFileTestDir.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine::sdk;

class SdkStandInTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "fm-sdk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        engine::Paths::Init(dir);
        // Closed after the path has changed, so that the next use reads the store in this test's
        // folder and not one still open from before.
        engine::Prefs::Close();
        ResetSdksForTests();
    }
    void TearDown() override {
        // SDKs and Prefs are let go before the folder is deleted, so that nothing still holds a
        // file in it.
        ResetSdksForTests();
        engine::Prefs::Close();
        EngineTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_F(SdkStandInTest, CallsAreRecordedAsJsonLinesAndAnswersComeNextFrame) {
    int initialised = 0;
    std::vector<bool> shown;
    SocialSdk::Instance().Init([&] { ++initialised; }, [&](bool s) { shown.push_back(s); });
    std::optional<DependencyStatus> status;
    AppAnalyticsSdk::Instance().CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_EQ(initialised, 0);  // never inside the call
    EXPECT_FALSE(status);
    EXPECT_FALSE(SocialSdk::Instance().IsInitialized());
    Step();
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(SocialSdk::Instance().IsInitialized());
    ASSERT_TRUE(status);
    EXPECT_EQ(ToString(*status), "available");

    SocialSdk::Instance().LogAppEvent("EVT_VERSION_OPEN", std::nullopt, {{"version", "0.1.0"}});
    AppAnalyticsSdk::Instance().SetUserProperty("CONTRAST_TEST", "8");
    GameAnalyticsSdk::Instance().SetAccount("dev1", AccountType::Anonymous);
    GameAnalyticsSdk::Instance().OnMissionFailed("003", "");
    // The cast is valid only while the installed instance is a LocalSocialSdk.
    static_cast<LocalSocialSdk&>(SocialSdk::Instance()).SetGameShown(false);
    // No Step in between: a change of visibility reaches the callback directly, unlike the answer
    // to Init.
    EXPECT_EQ(shown, std::vector<bool>{false});

    const auto lines = SdkRecorder::ReadAll();
    // Gives the first matching line or null. The pointer leads into lines, so lines must stay
    // unchanged while a result is in use.
    auto find = [&](const std::string& sdk, const std::string& call) -> const nlohmann::json* {
        for (const auto& l : lines)
            if (l["sdk"] == sdk && l["call"] == call) return &l;
        return nullptr;
    };
    const auto* ev = find("social", "LogAppEvent");
    ASSERT_TRUE(ev);
    EXPECT_EQ((*ev)["event"], "EVT_VERSION_OPEN");
    EXPECT_EQ((*ev)["params"]["version"], "0.1.0");
    // The value was passed as nullopt, and the key is then left out instead of being written as
    // null.
    EXPECT_FALSE(ev->contains("value"));
    const auto* prop = find("app_analytics", "SetUserProperty");
    ASSERT_TRUE(prop);
    EXPECT_EQ((*prop)["property"], "CONTRAST_TEST");
    EXPECT_EQ((*prop)["value"], "8");
    const auto* mission = find("game_analytics", "MissionFailed");
    ASSERT_TRUE(mission);
    EXPECT_EQ((*mission)["mission"], "003");
    EXPECT_TRUE(find("game_analytics", "SetAccount"));
    EXPECT_TRUE(find("social", "Visibility"));
    EXPECT_EQ(SdkRecorder::FilePath(), engine::Paths::StateDir() + "/analytics.jsonl");
}

TEST_F(SdkStandInTest, AdvertisingIdIsMadeOnceAndKeptAcrossRuns) {
    std::string answered;
    bool tracking = false;
    Device::RequestAdvertisingIdentifierAsync([&](const std::string& id, bool t, const std::string&) {
        answered = id;
        tracking = t;
    });
    // The request has returned, but its answer waits for the next frame.
    EXPECT_TRUE(answered.empty());
    Step();
    ASSERT_EQ(answered.size(), 36u);
    EXPECT_TRUE(tracking);
    engine::Prefs::Close();  // a new run reads the store from disk
    // The same id after closing the store shows that it was saved and not made anew.
    EXPECT_EQ(Device::AdvertisingId(), answered);
    EXPECT_EQ(GameAnalyticsSdk::Instance().DeviceId().size(), 32u);
}

TEST_F(SdkStandInTest, ReplacedSdkDropsItsPendingAnswer) {
    int initialised = 0;
    SocialSdk::Instance().Init([&] { ++initialised; }, nullptr);
    // Replaced before any Step, so the answer to Init is still pending when its SDK goes away.
    SocialSdk::SetInstance(std::make_unique<LocalSocialSdk>());
    Step();
    EXPECT_EQ(initialised, 0);
    // The new instance starts uninitialised; it takes over nothing from the old one.
    EXPECT_FALSE(SocialSdk::Instance().IsInitialized());
}

}  // namespace
