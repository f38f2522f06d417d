// One crowd step for two armies marching into each other on a 100 × 100 m field.
//
// Each side stands in a square block (1.2 m apart) from 10 m off the centre line and walks to the mirrored place
// on the other side, through the other army; every 1,200 steps (20 s) they turn round. Agents
// have radius 0.4 m, 3.5 m/s and medium-quality avoidance, as the battle's units do.
// Counters: median_ms and p90_ms per step over the run (the mean is Google Benchmark's time).
// A small case steps a skirmish's crowd (three against three) and divides it by a virtual call.
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

#include "BenchAnchor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

struct Marcher {
    NavMeshAgent* agent;
    Vector3 home, away;
};

std::vector<Marcher> SetUpField(int perSide) {
    Engine::ResetForTests();
    SceneManager::CreateScene("Bench");
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(Layers::Ground);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    NavMesh::Build();

    std::vector<Marcher> out;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perSide))));
    const float spacing = 1.2f;
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < perSide; ++i) {
            const float x = dir * (10.0f + static_cast<float>(i / cols) * spacing);
            const float z = (static_cast<float>(i % cols) - static_cast<float>(cols - 1) * 0.5f) * spacing;
            GameObject* go = GameObject::Create("Unit");
            go->transform().setPosition({x, 0, z});
            auto* a = go->AddComponent<NavMeshAgent>();
            a->radius = 0.4f;
            a->speed = 3.5f;
            a->obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
            out.push_back({a, {x, 0, z}, {-x, 0, z}});
        }
    }
    return out;
}

void BM_CrowdUpdate(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    std::vector<Marcher> units = SetUpField(perSide);
    bool outward = true;
    auto sendAll = [&] {
        for (auto& m : units) m.agent->SetDestination(outward ? m.away : m.home);
    };
    sendAll();
    for (int i = 0; i < 5; ++i) NavMesh::Update(1.0f / 60.0f);  // paths planned before timing

    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    int step = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        NavMesh::Update(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (++step % 1200 == 0) {
            state.PauseTiming();
            outward = !outward;
            sendAll();
            state.ResumeTiming();
        }
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    }
    state.counters["agents"] = static_cast<double>(NavMesh::ActiveAgentCount());
    Engine::ResetForTests();
    NavMesh::Clear();
}

// Baking the 100 × 100 m field with a castle wall and twenty rocks, as a battle scene load does.
void BM_Bake(benchmark::State& state) {
    Engine::ResetForTests();
    SceneManager::CreateScene("Bench");
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(Layers::Ground);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    GameObject* wall = GameObject::Create("Wall");
    wall->setLayer(Layers::Wall);
    wall->transform().setPosition({-40, 2, 0});
    wall->AddComponent<BoxCollider>()->size = {3, 4, 60};
    for (int i = 0; i < 20; ++i) {
        GameObject* rock = GameObject::Create("Rock");
        rock->setLayer(Layers::Wall);
        rock->transform().setPosition({-30.0f + 3.0f * static_cast<float>(i), 0.5f, (i % 2 ? 1.0f : -1.0f) * 20.0f});
        rock->transform().setRotation(Quat::Euler(0, 17.0f * static_cast<float>(i), 0));
        rock->AddComponent<BoxCollider>()->size = {1.5f, 1, 1.5f};
    }
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build());
    Engine::ResetForTests();
    NavMesh::Clear();
}

// Three against three, as the first stage fights: the crowd holds only what the battle needs.
void BM_CrowdSixAgents(benchmark::State& state) {
    const double call = fmbench::VirtualCallNanos();
    std::vector<Marcher> units = SetUpField(3);
    bool outward = true;
    for (auto& m : units) m.agent->SetDestination(m.away);
    for (int i = 0; i < 5; ++i) NavMesh::Update(1.0f / 60.0f);
    int step = 0;
    for (auto _ : state) {
        NavMesh::Update(1.0f / 60.0f);
        if (++step % 600 == 0) {
            state.PauseTiming();
            outward = !outward;
            for (auto& m : units) m.agent->SetDestination(outward ? m.away : m.home);
            state.ResumeTiming();
        }
    }
    state.counters["capacity"] = NavMesh::CrowdCapacity();
    state.counters["x_virtual_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * call * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::ResetForTests();
    NavMesh::Clear();
}

}  // namespace

BENCHMARK(BM_CrowdSixAgents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdUpdate)->ArgName("perSide")->Arg(225)->Arg(1000)->Iterations(2400)->Unit(benchmark::kMillisecond);
