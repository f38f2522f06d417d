// The anchor that battle benchmarks divide by: one engine frame stepping 1,000 small behaviours,
// measured in the same run, so a figure reads as "so many anchor frames" on any machine.
#pragma once

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace fmbench {

class AnchorSpinner : public engine::Behaviour {
    ENGINE_COMPONENT(AnchorSpinner)
public:
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

/// Median microseconds of one anchor frame; leaves an empty world behind.
inline double AnchorFrameMicros() {
    engine::Engine::ResetForTests();
    engine::SceneManager::CreateScene("Anchor");
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("spinner")->AddComponent<AnchorSpinner>();
    engine::Engine::Step();
    std::vector<double> us;
    for (int i = 0; i < 201; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Engine::Step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + 100, us.end());
    engine::Engine::ResetForTests();
    return us[100];
}

}  // namespace fmbench
