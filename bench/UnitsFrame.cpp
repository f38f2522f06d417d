// One frame of the units' work in a melee: target search, the melee step, buffs, the crowd step.
// Two armies of N units each stand in facing blocks; the front ranks fight, the rest press on.
// The crowd step alone is timed in the same run: logic_ns_per_unit is the rest of the frame per unit,
// and x_std_function that in std::function calls. Figures are not posed, as in a headless run.
#include "app/GameComponents.h"
#include "data/DataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "units/BuffManager.h"
#include "units/IBattleField.h"
#include "units/SoldierController.h"

#include "BenchAnchor.h"
#include "platform/anim/AnimationPlayback.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Two blocks of units fight on a flat floor while whole frames and the crowd step are sampled
// separately. This minimal battlefield holds the two sides' lists, which units enter through
// `AddSoldier` and search through `GetOtherSideList`. Buff rows, floor and navigation mesh must
// exist before the units are set up, and every unit joins before the first is enabled. The
// battlefield is a local that the units are given by pointer, so the scene is reset before it goes
// out of scope.
class BenchBattle : public IBattleField {
public:
    std::vector<SoldierController*> knights, enemies;
    // Crossed on purpose: an enemy asking gets the knights. The result refers to the live list, so
    // joining or removing a unit can invalidate iterators into it.
    const std::vector<SoldierController*>& GetOtherSideList(bool isEnemy) const override { return isEnemy ? knights : enemies; }
    void AddSoldier(SoldierController* unit) override { (unit->IsEnemy() ? enemies : knights).push_back(unit); }
    void RemoveSoldier(SoldierController* unit, std::int32_t) override {
        auto& l = unit->IsEnemy() ? enemies : knights;
        // Keeps the order of the rest and does nothing if the unit is absent. `IsEnemy` must still
        // answer as it did on joining, or the wrong list is searched.
        l.erase(std::remove(l.begin(), l.end(), unit), l.end());
    }
    engine::Vector3 GetFirstKnightPos() const override { return {10, 0, 0}; }
    engine::Vector3 GetEndKnightPos() const override { return {20, 0, 0}; }
    engine::Vector3 GetFirstEnemyPos() const override { return {-10, 0, 0}; }
    engine::Vector3 GetEndEnemyPos() const override { return {-20, 0, 0}; }
    engine::Vector3 CalculateEnemyCenterPos() const override { return {}; }
    engine::Vector3 CalculateKnightCenterPos() const override { return {}; }
    std::int32_t StageLevel() const override { return 1; }
};

// The list and the ID index share one row object. Repeating an ID would leave two rows in the
// list, with the index pointing to the later one.
void AddBuffRow(std::int64_t id, BuffManager::BuffType type, float during, int count, float every, float value) {
    auto b = std::make_shared<BuffDefine>();
    b->ID = id;
    b->BuffType = static_cast<std::int32_t>(type);
    b->During = during;
    b->DamageCount = count;
    b->DamageTime = every;
    b->DamageValue = value;
    b->Overlay = 1;
    auto& t = DataManager::Instance().csvData;
    t.Buff.push_back(b);
    t._BuffByID[id] = b;
}

void BM_UnitsMeleeFrame(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    // A global switch, turned back on at the end so later benchmarks don't inherit it.
    engine::AnimationPlayback::SetPosing(false);
    engine::Engine::ResetForTests();
    RegisterGameComponents();
    engine::SceneManager::CreateScene("UnitsBench");
    DataManager::Instance().csvData.Clear();
    AddBuffRow(1, BuffManager::BuffType::BaseAttack, 1e6f, 0, 0, 2);
    AddBuffRow(2, BuffManager::BuffType::Poison, 0, 1 << 30, 0.5f, 1);

    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->setLayer(engine::Layers::Ground);
    // A box 1 high centred at -0.5 has its top at y = 0, the height at which the units are placed.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {140, 1, 140};
    engine::NavMesh::Build();

    BenchBattle battle;
    // Near-square blocks: 1000 per side gives 32 columns and 32 ranks, the last one partly filled.
    // Ranks then reach x = 34.8 and files span z from -17.6 to 16.5, well inside the floor's 70
    // each way.
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perSide))));
    for (int side = 0; side < 2; ++side) {
        const bool enemy = side == 0;
        for (int i = 0; i < perSide; ++i) {
            // Integer division picks the rank. The front ranks stand at -0.7 and 0.7, a gap of 1.4
            // against an attack range of 1.5.
            const float x = (0.7f + 1.1f * static_cast<float>(i / cols)) * (enemy ? -1.0f : 1.0f);
            const float z = 1.1f * static_cast<float>(i % cols - cols / 2);
            engine::GameObject* go = engine::GameObject::Create(enemy ? "Enemy" : "Knight");
            go->transform().setPosition({x, 0, z});
            auto* agent = go->AddComponent<engine::NavMeshAgent>();
            agent->radius = 0.3f;
            auto* u = go->AddComponent<SoldierController>();
            SoldierData d;
            d.isEnemy = enemy;
            d.maxHp = 1 << 30;  // nobody dies: every frame costs the same
            d.atk = 20;
            d.def = 5;
            d.attackRange = 1.5f;
            d.moveSpeed = 3.5f;
            d.eyeRange = 12;
            d.originScale = 1;
            d.hpBarHeight = 2.2f;
            d.kind = SoldierKindType::Infantry;
            d.nameAlise = "Infantry_";
            u->InitData(d, &battle, false, {});
            u->buffMgr()->AddMoreBuff(std::vector<std::int64_t>{1, 2}, 20);
            u->JoinBattle();
        }
    }
    // A separate pass, so no unit is enabled while the opposing list is still half filled.
    for (SoldierController* u : battle.knights) u->EnableSoldier();
    for (SoldierController* u : battle.enemies) u->EnableSoldier();
    engine::Engine::RunFrames(120);  // the armies close in and the front ranks engage

    for (auto _ : state) engine::Engine::RunFrames(1);
    const double frame = fmbench::MedianMicros(61, [] { engine::Engine::RunFrames(1); });
    // Steps the agents without the rest of the frame. Sampled after the full frames, so these
    // extra steps don't disturb them.
    const double crowd = fmbench::MedianMicros(61, [] { engine::NavMesh::Update(1.0f / 60.0f); });
    const double call = fmbench::StdFunctionCallNanos();

    int attacking = 0;
    for (SoldierController* u : battle.knights) attacking += u->IsAttacking ? 1 : 0;
    for (SoldierController* u : battle.enemies) attacking += u->IsAttacking ? 1 : 0;
    state.counters["units"] = 2.0 * perSide;
    state.counters["crowd_us"] = crowd;
    // With 1000 per side, a 5000 us frame and a 2000 us crowd step leave 3000 us over 2000 units,
    // or 1500 ns each.
    state.counters["logic_ns_per_unit"] = (frame - crowd) * 1000.0 / (2.0 * perSide);
    state.counters["x_std_function"] = state.counters["logic_ns_per_unit"] / call;
    state.counters["in_reach"] = attacking;
    // The rate flag divides by elapsed seconds and the invert flag flips the result, giving time
    // per frame over 16.7 ms. 100 frames in 0.5 s: 1.67 / 0.5 = 3.34, inverted about 0.3.
    state.counters["frame_share_16ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 0.0167, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Engine::ResetForTests();
    engine::NavMesh::Clear();
    DataManager::Instance().csvData.Clear();
    engine::AnimationPlayback::SetPosing(true);
}

// The argument counts one side, so these runs hold 450 and 2000 units.
BENCHMARK(BM_UnitsMeleeFrame)->Arg(225)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
