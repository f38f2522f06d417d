// Skills and projectiles: one frame with 500 skill bullets in flight, of every flight type.
//
// Counters: microseconds of that frame, and the same as a multiple of the anchor frame (1,000
// small behaviours) measured in the same run.
#include "BenchAnchor.h"
#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "units/SkillBullet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

// Keeps 500 bullets aloft while timing whole engine steps. The anchor is measured before the scene
// exists, so no bullet weighs on it. Each slot of `live` belongs to one bullet, and slots that
// have emptied after a step are refilled while timing is paused, so every timed step begins with a
// full set.
void BM_FrameWith500Projectiles(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    RegisterGameComponents();
    engine::Paths::Init(std::filesystem::temp_directory_path().string() + "/fm-bench-skills");
    const double anchor = fmbench::AnchorFrameMicros();
    engine::EventBus::Reset();
    engine::SceneManager::CreateScene("Bench");
    engine::Random::Seed(5);
    const engine::GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/Model/Bullet_Arrow");
    if (!tpl) {
        state.SkipWithError("no bullet template");
        return;
    }
    std::vector<engine::Ref<SkillBullet>> live(500);
    // The slot index fixes the bullet's kind and path: slot 5 gets type 1 and fly type 2, and all
    // six pairs occur. Start z runs from -25 to 24 and the target mirrors it, so slot 0 crosses
    // from -25 to 25.
    auto launch = [&](size_t i) {
        BulletDefine b;
        b.ID = 1;
        b.BulletPrefab = "Bullet_Arrow";
        b.BulletType = static_cast<int32_t>(i % 2);
        b.BulletParam = 2;
        b.BulletSpeed = 1;  // slow, so they stay in the air
        b.BulletFlyType = static_cast<int32_t>(i % 3);
        b.BulletFlyHeight = 8;
        const float z = static_cast<float>(i % 50) - 25.0f;
        engine::GameObject* go = engine::GameObject::Instantiate(tpl, engine::Vector3(-30, 2, z), engine::Quat::Identity());
        auto* sb = go->GetComponent<SkillBullet>();
        sb->FlyToPoint(engine::Vector3(30, 0.2f, -z), b, 10, 10, nullptr, true, engine::Vector3(0));
        live[i] = sb;
    };
    for (size_t i = 0; i < live.size(); ++i) launch(i);
    // One untimed step, so the first frame after the mass launch stays out of `stepped`.
    engine::Engine::Step();
    double stepped = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Engine::Step();
        // Summed separately from the library's timer, so pausing and relaunching add nothing to
        // `us_per_frame`.
        stepped += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        for (size_t i = 0; i < live.size(); ++i)
            if (!live[i]) launch(i);
        state.ResumeTiming();
    }
    const double perFrame = stepped / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = perFrame;
    state.counters["anchor_us"] = anchor;
    // A 300 us frame against a 100 us anchor gives 3.
    state.counters["x_anchor"] = perFrame / anchor;
    engine::Engine::ResetForTests();
}
BENCHMARK(BM_FrameWith500Projectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
