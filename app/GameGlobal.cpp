// Process start: contrast group, device settings, save, analytics and reporting.
#include "app/GameGlobal.h"

#include "app/SaveWarning.h"

#include "data/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/sdk/AppAnalyticsSdk.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/RecordUploader.h"
#include "platform/sdk/SocialSdk.h"
#include "services/ContrastTest.h"
#include "services/GMS.h"

using engine::Prefs;
using engine::sdk::Device;

namespace {
// Holds the copy that got past the duplicate check in Start. Existing hands it out, and OnDestroy
// clears it only while it still points to the object being destroyed.
engine::Ref<GameGlobal> gInstance;
}

GameGlobal* GameGlobal::Existing() { return gInstance.Get(); }

void GameGlobal::Start() {
    // A second copy leaves before mOwner is set, so its OnDestroy returns early and the session of
    // the first copy goes on.
    if (GameGlobal* other = gInstance.Get(); other && other != this) {
        engine::GameObject::Destroy(this);
        return;
    }
    gInstance = this;
    mOwner = true;
    engine::Log::Info("GameGlobal: start-up, version {}", Device::AppVersion());
    // Must run before InitAnalytics, because the callbacks there read the stored group and the
    // CONTRAST_NEW marker.
    InitContrastTest(-1);
    Device::SetSleepTimeout(Device::kSleepNever);
    Device::SetTargetFrameRate(60);
    SaveManager::Instance().Init();
    InitAnalytics();
    engine::GameObject::DontDestroyOnLoad(gameObject());
    gameObject()->AddComponent<SaveWarning>();
}

void GameGlobal::OnDestroy() {
    if (!mOwner) return;
    engine::sdk::GameAnalyticsSdk::Instance().OnSessionEnd();
    // The session's last records reach the server now if it answers at once; else the next start sends them.
    engine::sdk::RecordUploader::Flush(2.0);
    if (gInstance.Get() == this) gInstance = nullptr;
}

void GameGlobal::InitContrastTest(int testId) {
    // A group other than -1 is used as given: it is neither checked here nor written to Prefs.
    if (testId == -1) {
        const std::string key = ContrastTest::CONTRAST_TEST_KEY();
        testId = static_cast<int>(Prefs::GetInt(key, -1));
        // On a first start GetInt gives -1, so a group is drawn and the marker set. The next start
        // finds a valid group and deletes the marker, so the group is reported only by the run
        // that drew it. A stored group that fails validation is replaced and counts as new again.
        if (testId != -1 && ContrastTest::ValidateGroupId(testId)) {
            Prefs::DeleteKey(ContrastTest::CONTRAST_NEW);
        } else {
            testId = ContrastTest::RandomGroupId();
            Prefs::SetInt(key, testId);
            Prefs::SetInt(ContrastTest::CONTRAST_NEW, 1);
        }
        // The group decides this install's variant: keep it even if the game stops before any later save.
        Prefs::Save();
    }
    ContrastTest test(testId);
}

void GameGlobal::InitAnalytics() {
    InitSocialSdk();
    InitAppAnalytics();
    GMS::Instance().Init();
}

void GameGlobal::InitSocialSdk() {
    auto& sdk = engine::sdk::SocialSdk::Instance();
    // When the SDK is already up, the callback is called directly, so the version event is still
    // sent.
    if (sdk.IsInitialized()) {
        OnSocialInitialized();
        return;
    }
    // Hiding the game stops game time with a scale of 0. Showing it again sets the scale to
    // exactly 1, not to an earlier value.
    sdk.Init(OnSocialInitialized, [](bool isGameShown) { engine::Time::setTimeScale(isGameShown ? 1.0f : 0.0f); });
}

void GameGlobal::OnSocialInitialized() {
    auto& sdk = engine::sdk::SocialSdk::Instance();
    sdk.ActivateApp();
    sdk.LogAppEvent("EVT_VERSION_OPEN", std::nullopt, {{"version", Device::AppVersion()}});
    if (Prefs::HasKey(ContrastTest::CONTRAST_NEW)) {
        const auto id = Prefs::GetInt(ContrastTest::CONTRAST_TEST_KEY(), -1);
        sdk.LogAppEvent("EVT_CONTRAST_TEST", std::nullopt, {{"CONTRAST_ID", id}});
    }
}

void GameGlobal::InitAppAnalytics() {
    // Events wait for the dependency check. If it fails, they are skipped with an error line and
    // the game carries on. The callback captures nothing, so it does not depend on this object's
    // lifetime.
    engine::sdk::AppAnalyticsSdk::Instance().CheckAndFixDependenciesAsync([](engine::sdk::DependencyStatus status) {
        if (status != engine::sdk::DependencyStatus::Available) {
            engine::Log::Error("Could not resolve all app-analytics dependencies: {}", engine::sdk::ToString(status));
            return;
        }
        auto& sdk = engine::sdk::AppAnalyticsSdk::Instance();
        sdk.LogEvent(engine::sdk::AppAnalyticsSdk::kEventAppOpen);
        if (Prefs::HasKey(ContrastTest::CONTRAST_NEW)) {
            const std::string id = std::to_string(Prefs::GetInt(ContrastTest::CONTRAST_TEST_KEY(), -1));
            // The group is part of the event name: group 3 gives "EVT_CONTRAST_TEST_3".
            sdk.LogEvent("EVT_CONTRAST_TEST_" + id);
            sdk.SetUserProperty("CONTRAST_TEST", id);
        }
        sdk.LogEvent("EVT_VERSION_OPEN_" + Device::AppVersion());
    });
}
