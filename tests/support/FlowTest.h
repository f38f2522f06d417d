// Test fixture for start-up and services: a fresh engine world and a fresh data folder per test,
// with the tables, save, preference store, settings, SDK stand-ins and contrast group back at their start.
#pragma once

#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"
#include "platform/WebRequest.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "services/ContrastTest.h"
#include "tests/support/EngineTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace fmtest {

class FlowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "fm-flow-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        InitPaths();
        ResetServices();
    }
    void TearDown() override {
        // Requests still in flight finish here, not in the next test.
        for (int i = 0; i < 2000 && engine::WebRequest::ActiveCount() > 0; ++i) {
            engine::WebRequest::PollAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EngineTest::TearDown();  // destroys the world first: OnDestroy hooks may still record
        ResetServices();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// The data folder under the test's folder; content as built unless `contentDir` is given.
    void InitPaths(const std::string& contentDir = {}) { engine::Paths::Init(dir, contentDir); }
    static void ResetServices() {
        engine::Prefs::Close();
        SaveManager::Instance().Close();
        engine::Settings::Reset();
        engine::sdk::ResetSdksForTests();
        ContrastTest::ResetForTests();
        DataManager::Instance().ResetForTests();
    }
    /// A new process on the same folders: what was not written to disk is forgotten.
    void Relaunch() {
        EngineTest::TearDown();
        engine::Engine::ResetForTests();
        engine::SceneManager::CreateScene("Test");
        engine::Prefs::Close();
        SaveManager::Instance().Close();
        engine::sdk::ResetSdksForTests();
        ContrastTest::ResetForTests();
    }
    /// Steps frames (letting real time pass for sockets) until the condition holds; false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& cond, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
    /// Recorded SDK calls of one SDK and call name.
    static std::vector<nlohmann::json> Calls(const std::string& sdk, const std::string& call) {
        std::vector<nlohmann::json> out;
        for (auto& l : engine::sdk::SdkRecorder::ReadAll())
            if (l["sdk"] == sdk && l["call"] == call) out.push_back(l);
        return out;
    }
    std::string dir;
};

}  // namespace fmtest
