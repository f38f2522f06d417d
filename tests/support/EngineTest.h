// Test fixture: a fresh world on a fixed 1/60 s clock, stepped frame by frame.
#pragma once

#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fmtest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        // Every test starts from the shipped content and a private, empty data folder, whatever
        // an earlier test in the same process pointed the folders at.
        mDataDir = (std::filesystem::temp_directory_path() / ("fortmerge-test-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(mDataDir);
        engine::Paths::Init(mDataDir, FM_CONTENT_DIR, FM_DATA_DIR);
        engine::Engine::ResetForTests();
        engine::SceneManager::CreateScene("Test");
    }
    void TearDown() override {
        engine::Engine::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(mDataDir, ec);
    }
    /// Runs n whole frames.
    void Step(int n = 1) { engine::Engine::RunFrames(n); }
    /// Runs frames until `seconds` of game time have passed.
    void StepSeconds(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        Step(frames);
    }
    engine::LogCapture log;
    std::string mDataDir;
};

}  // namespace fmtest
