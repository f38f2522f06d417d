// The balance run as the report makes it: eight seeds, each autoplaying the 80 designed stages from
// a new save in a child process of the real game, as many at once as there are cores.
//
// One iteration (it takes minutes). Counters: wall seconds, seeds that reached stage 80, game
// seconds played over all seeds and per wall second, and the wall time as a multiple of the anchor
// frame measured in the same run (so the figure compares across machines).
#include "BenchAnchor.h"
#include "app/BalanceReport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_BalanceRun8Seeds80Stages(benchmark::State& state) {
    const double anchorUs = fmbench::AnchorFrameMicros();
    const fs::path dir = fs::temp_directory_path() / ("fm-bench-balance-" + std::to_string(getpid()));
    BalanceReport::Options o;
    o.dir = dir.string();
    o.seeds = 8;
    o.stages = 80;
    o.child = {std::string(FM_BINARY_DIR) + "/fortmerge"};
    double wall = 0;
    int rc = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rc = BalanceReport::Run(o, {});
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wall);
    }
    if (rc != 0) state.SkipWithError("the balance run failed");
    // The figures come back from the report's own table.
    double gameSeconds = 0;
    int reached = 0;
    std::ifstream csv(dir / "stages.csv");
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        int stage = 0, boss = 0, played = 0, won = 0;
        double mean = 0, most = 0, rate = 0, army = 0, enemy = 0, earned = 0, spent = 0, time = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%d,%d,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &stage, &boss, &played, &won, &mean, &most, &rate, &army, &enemy, &earned,
                        &spent, &time) == 12) {
            gameSeconds += time * played;
            if (stage == 80) reached = won;
        }
    }
    state.counters["wall_s"] = wall;
    state.counters["seeds_reaching_80"] = reached;
    state.counters["fight_game_s"] = gameSeconds;
    state.counters["fight_game_s_per_wall_s"] = wall > 0 ? gameSeconds / wall : 0;
    state.counters["wall_in_anchor_frames"] = anchorUs > 0 ? wall * 1e6 / anchorUs : 0;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_BalanceRun8Seeds80Stages)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
