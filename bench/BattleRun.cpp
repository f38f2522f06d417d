// A whole headless battle, from the battle button to the result, on the shipped scenes and tables:
// the first stage with the starting army, and the largest stage against a full grid.
//
// Counters: frames of one battle, simulated seconds per real second (how much faster than real
// time a battle runs headless), the units on the field at the start, and a frame's cost as a
// multiple of the anchor frame measured in the same run.
#include "BenchAnchor.h"
#include "app/GameComponents.h"
#include "battle/AutoBattle.h"
#include "battle/BattleController.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/RunOptions.h"
#include "platform/Engine.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "units/SoldierController.h"
#include "platform/anim/AnimationPlayback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Squad {
    int cell;
    int64_t id;
};

/// One battle at stage `won` + 1 with these squads: frames, game seconds, units at the start.
struct Result {
    int64_t frames = 0;
    double gameSeconds = 0;
    size_t units = 0;
    size_t mostMonsters = 0;
    bool finished = false;
};

/// Called once the battle scene is set up, before the battle button is pressed.
using ExtraSetUp = std::function<void(BattleController*)>;

// The player's save as it stands before the battle: the same progress and army every time (the
// bench's own arrangement, not part of the battle).
void SetUpPlayer(int32_t won, const std::vector<Squad>& squads) {
    engine::Engine::ResetForTests();
    engine::EventBus::Reset();
    engine::SceneManager::CreateScene("Bench");
    PlayerConfig& p = SaveManager::Instance().playerConfig;
    p = PlayerConfig::Defaults();
    p.curLevelID = won;
    for (const Squad& s : squads)
        if (const auto* r = DataManager::Instance().csvData.GetKnightArmyByID(s.id)) p.AddArmy(s.cell, s.id, r->ArmyNum);
    SaveManager::Instance().SavePlayerCfg();
}

// From the battle scene's load to the battle's end (SetUpPlayer first).
Result RunBattle(const ExtraSetUp& extra = {}) {
    const PlayerConfig& p = SaveManager::Instance().playerConfig;
    const auto* stage = DataManager::Instance().csvData.GetBattleStageByID(p.NextLevel());
    engine::SceneManager::LoadScene(stage ? stage->SceneName : "Battle_Grass");
    engine::Engine::Step();
    Result r;
    engine::GameObject* go = engine::GameObject::Find("Battle");
    BattleController* battle = go ? go->GetComponent<BattleController>() : nullptr;
    if (!battle) return r;
    for (int i = 0; i < 5 && !battle->isReady(); ++i) engine::Engine::Step();
    if (extra) extra(battle);
    r.units = battle->GetEnemyArmy().size() + battle->GetKnightArmy().size();
    auto* autoPlayer = battle->GetComponent<AutoBattle>();
    const double t0 = engine::Time::time();
    const int64_t f0 = engine::Time::frameCount();
    constexpr int kMaxFrames = 60 * 60 * 5;  // five minutes of game time
    for (int i = 0; i < kMaxFrames && autoPlayer && !autoPlayer->finished(); ++i) {
        engine::Engine::Step();
        r.mostMonsters = std::max(r.mostMonsters, battle->monsters().size());
    }
    r.finished = autoPlayer && autoPlayer->finished();
    r.frames = engine::Time::frameCount() - f0;
    r.gameSeconds = engine::Time::time() - t0;
    engine::Engine::ClearQuit();
    return r;
}

class BattleBench {
public:
    BattleBench() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fm-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir = tmpl;
        engine::Paths::Init(dir);
        engine::Log::SetLevel(engine::LogLevel::Warning);
        RegisterGameComponents();
        DataManager::Instance().InitData();
        SaveManager::Instance().Init();
        run.autoBattle = true;
        RunOptions::Use(&run);
        engine::AnimationPlayback::SetPosing(false);  // as the headless game: nothing is drawn
    }
    ~BattleBench() {
        RunOptions::Use(nullptr);
        engine::AnimationPlayback::SetPosing(true);
        engine::Engine::ResetForTests();
        SaveManager::Instance().Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    RunOptions run;
};

void Run(benchmark::State& state, int32_t won, const std::vector<Squad>& squads, const ExtraSetUp& extra = {}) {
    const double anchor = fmbench::AnchorFrameMicros();
    BattleBench env;
    if (!DataManager::Instance().IsLoaded()) {
        state.SkipWithError("TableData.bin did not load");
        return;
    }
    const double save = fmbench::AtomicSaveMicros(env.dir);
    Result last;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        SetUpPlayer(won, squads);
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        last = RunBattle(extra);
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!last.finished) {
            state.SkipWithError("the battle did not end");
            return;
        }
    }
    const double perBattle = wall / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["units"] = static_cast<double>(last.units);
    state.counters["game_s"] = last.gameSeconds;
    state.counters["sim_per_real"] = perBattle > 0 ? last.gameSeconds / perBattle : 0;
    state.counters["us_per_frame"] = last.frames > 0 ? perBattle * 1e6 / static_cast<double>(last.frames) : 0;
    state.counters["x_anchor"] = anchor > 0 ? state.counters["us_per_frame"] / anchor : 0;
    state.counters["share_of_16_7ms"] = state.counters["us_per_frame"] / (1e6 / 60.0);
    if (last.mostMonsters > 0) state.counters["monsters_at_most"] = static_cast<double>(last.mostMonsters);
    const double cpuPerBattle = cpu / static_cast<double>(state.iterations());
    state.counters["sim_per_cpu"] = cpuPerBattle > 0 ? last.gameSeconds / cpuPerBattle : 0;
    state.counters["x_save"] = save > 0 ? perBattle * 1e6 / save : 0;
}

void BM_BattleStage1(benchmark::State& state) { Run(state, 0, {{1, 1}, {2, 1}, {3, 1}, {7, 1}}); }
BENCHMARK(BM_BattleStage1)->Unit(benchmark::kMillisecond);

// Stage 80, the largest army (49 units walking out of the castle), against 25 squads of level-6
// units of every kind (113 figures).
void BM_BattleStage80(benchmark::State& state) {
    const int64_t level6[] = {6, 14, 22, 30, 38, 46, 54};
    std::vector<Squad> squads;
    for (int cell = 0; cell < 25; ++cell) squads.push_back({cell, level6[cell % 7]});
    Run(state, 79, squads);
}
BENCHMARK(BM_BattleStage80)->Unit(benchmark::kMillisecond);

// The first battle's scene, from the load request to its first battle frame (the battle ready).
void BM_SceneLoadToFirstBattleFrame(benchmark::State& state) {
    const double empty = fmbench::EmptyFrameMicros();
    BattleBench env;
    PlayerConfig& p = SaveManager::Instance().playerConfig;
    p = PlayerConfig::Defaults();
    p.AddArmy();
    std::vector<double> us;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::ResetForTests();
        engine::SceneManager::CreateScene("Bench");
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        engine::SceneManager::LoadScene("Battle_Grass");
        engine::Engine::Step();
        engine::GameObject* go = engine::GameObject::Find("Battle");
        BattleController* battle = go ? go->GetComponent<BattleController>() : nullptr;
        for (int i = 0; i < 5 && battle && !battle->isReady(); ++i) engine::Engine::Step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (!battle || !battle->isReady()) {
            state.SkipWithError("the battle did not get ready");
            return;
        }
    }
    std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["x_empty_frame"] = empty > 0 ? us[us.size() / 2] / empty : 0;
}
BENCHMARK(BM_SceneLoadToFirstBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

// 2 x 225 of mixed kinds: stage 80's army (summoners, trap layers, cavalry, archers, catapults)
// topped up to 225 standing enemies of every kind, against 25 full squads (infantry, archers,
// spearmen, guardians) whose skills lay traps and throw; the enemies' team skills summon wolves
// and a golem and rain arrows.
void BM_BattleMixed2x225(benchmark::State& state) {
    const int64_t nine[] = {8, 16, 24, 48};
    std::vector<Squad> squads;
    for (int cell = 0; cell < 25; ++cell) squads.push_back({cell, nine[cell % 4]});
    const ExtraSetUp topUp = [](BattleController* b) {
        const int64_t kinds[] = {1014, 1024, 1034, 1044, 1054, 1064, 1074, 1081, 1083};
        int k = 0;
        while (b->GetEnemyArmy().size() < 225) {
            const auto* rec = DataManager::Instance().csvData.GetEnemyArmyByID(kinds[k % 9]);
            engine::GameObject* tpl = rec ? engine::Resources::LoadTemplate("Prefabs/Character/" + rec->ModelPrefab) : nullptr;
            if (!tpl) return;
            const engine::Vector3 at(-8.0f - 1.6f * static_cast<float>(k / 16), 0.2f, -12.0f + 1.6f * static_cast<float>(k % 16));
            engine::GameObject* go = engine::GameObject::Instantiate(tpl, at, engine::Quat::Euler(0, 90, 0));
            auto* u = go->GetComponent<SoldierController>();
            u->InitData(SoldierData::EnemyArmyData(*rec), b, false, at);
            u->DisableSoldier();
            u->JoinBattle();
            ++k;
        }
    };
    Run(state, 79, squads, topUp);
}
BENCHMARK(BM_BattleMixed2x225)->Unit(benchmark::kMillisecond);

}  // namespace
