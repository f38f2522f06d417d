// The auto player's run of the first 20 stages, headless from a new save, as `fortmerge --headless
// --autoplay 20 --seed 1` plays it (the game's own process: start-up, table load, every screen).
//
// Counters: wall seconds per stage won, game seconds simulated per real second, and the wall time
// of one stage as a multiple of the anchor frame measured in the same run.
#include "BenchAnchor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    int code = -1;
    int won = 0;
    double gameSeconds = 0;
};

Run Autoplay(int stages, const std::string& dir) {
    const std::string cmd = std::string(FM_BINARY_DIR) + "/fortmerge --headless --autoplay " + std::to_string(stages) +
                            " --seed 1 --log-level error --data-dir " + dir + " 2>/dev/null";
    Run r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(autoplay: summary target=\d+ won=(\d+) .* game_time=([\d.]+))"))) {
        r.won = std::stoi(m[1]);
        r.gameSeconds = std::stod(m[2]);
    }
    return r;
}

void BM_Autoplay20Stages(benchmark::State& state) {
    const double anchor = fmbench::AnchorFrameMicros();
    Run last;
    double wall = 0;
    for (auto _ : state) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fm-bench-autoplay-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            state.SkipWithError("no scratch folder");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        last = Autoplay(20, tmpl);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::error_code ec;
        std::filesystem::remove_all(tmpl, ec);
        if (last.code != 0 || last.won != 20) {
            state.SkipWithError("the auto player did not win 20 stages");
            return;
        }
    }
    const double perRun = wall / static_cast<double>(state.iterations());
    state.counters["wall_s_per_stage"] = perRun / 20.0;
    state.counters["game_s"] = last.gameSeconds;
    state.counters["sim_per_real"] = perRun > 0 ? last.gameSeconds / perRun : 0;
    state.counters["stage_x_anchor"] = anchor > 0 ? perRun / 20.0 * 1e6 / anchor : 0;
}
BENCHMARK(BM_Autoplay20Stages)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
