// Cost of one frame stepping many behaviours, and of broadcasts on the event bus.
#include "platform/Engine.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"

#include <benchmark/benchmark.h>

namespace {

// Times two hot paths separately: a frame that updates n spinners, and bursts of broadcasts that
// reach ten listeners. Both set up and warm the shared engine or bus state before the timed loop
// and reset it afterwards.
class Spinner : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    engine::Engine::ResetForTests();
    engine::SceneManager::CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    engine::Engine::Step();  // Start
    for (auto _ : state) engine::Engine::Step();
    state.SetItemsProcessed(state.iterations() * n);
    // Rate plus invert gives time per item, in seconds: a 100 µs frame over 10,000 spinners reads
    // as 10 ns.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Engine::ResetForTests();
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Listener {
    // One timed pass adds 0 + 1 + ... + 999 = 499,500, so a 32-bit sum would overflow in the
    // 4,300th pass.
    int64_t sum = 0;
    void OnGold(int32_t g) { sum += g; }
};

void BM_BroadcastToTenHandlers(benchmark::State& state) {
    engine::EventBus::Reset();
    Listener ls[10];
    for (auto& l : ls) engine::EventBus::AddListener(std::string("battle_win"), &l, &Listener::OnGold);
    // Built once, so constructing the string stays out of the timing.
    const std::string name = "battle_win";
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) engine::EventBus::Broadcast(name, int32_t{i});
    }
    benchmark::DoNotOptimize(ls[0].sum);
    state.counters["ns_per_handler_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 10000), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The listeners were registered by address and live on this stack, so the bus is reset before
    // they go away.
    engine::EventBus::Reset();
}
BENCHMARK(BM_BroadcastToTenHandlers)->Unit(benchmark::kMicrosecond);

}  // namespace
