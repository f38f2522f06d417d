// Test fixture: a fresh world on a fixed 1/60 s clock, stepped frame by frame.
#pragma once

#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

#include <gtest/gtest.h>

namespace fmtest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::Engine::ResetForTests();
        engine::SceneManager::CreateScene("Test");
    }
    void TearDown() override { engine::Engine::ResetForTests(); }
    /// Runs n whole frames.
    void Step(int n = 1) { engine::Engine::RunFrames(n); }
    /// Runs frames until `seconds` of game time have passed.
    void StepSeconds(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        Step(frames);
    }
    engine::LogCapture log;
};

}  // namespace fmtest
