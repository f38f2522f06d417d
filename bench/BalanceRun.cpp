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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    // The figures come back from the report's own table, read by its column names (the diligent
    // player's set): fighting seconds per seed on each stage and the seeds that won stage 80.
    double gameSeconds = 0;
    int reached = 0;
    std::ifstream csv(dir / "stages.csv");
    std::string line;
    std::vector<std::string> header;
    const auto split = [](const std::string& text) {
        std::vector<std::string> out;
        std::stringstream in(text);
        for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
        return out;
    };
    if (std::getline(csv, line)) header = split(line);
    const auto column = [&](const char* name) { return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin()); };
    const size_t stageCol = column("stage"), wonCol = column("diligent_seeds_won"), timeCol = column("diligent_game_time_s");
    while (std::getline(csv, line)) {
        const std::vector<std::string> row = split(line);
        if (std::max({stageCol, wonCol, timeCol}) >= row.size()) continue;
        const int stage = std::atoi(row[stageCol].c_str()), won = std::atoi(row[wonCol].c_str());
        gameSeconds += std::atof(row[timeCol].c_str()) * won;
        if (stage == 80) reached = won;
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
