// Cost of saving the player record (encode, checked file, fsync, backup, rename, folder fsync) next to a
// bare write + fsync of the same bytes, on the same disk in the same run.
//
//   bench_SaveBench --benchmark_filter=SaveVsBare
//
// SaveVsBare alternates the two in one loop and reports both medians (microseconds) and their ratio;
// the other two run each alone, with repetitions, for their own median.
#include "data/SaveManager.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A data folder of its own for the whole run, on the same disk as the temporary folder.
class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fm-savebench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        engine::Paths::Init(dir);
        SaveManager::Instance().Close();
        SaveManager::Instance().Init();
        FillPlayer(SaveManager::Instance().playerConfig);
    }
    ~BenchDir() {
        SaveManager::Instance().Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;

private:
    // A mid-game player: full formation, full camp.
    static void FillPlayer(PlayerConfig& p) {
        p.gold = 123456;
        p.curLevelID = 37;
        p.UnlockAllArmyCell();
        for (int i = 0; i < PlayerConfig::kArmyCellCount; ++i) p.AddArmy(i, 1 + i % 7, 5);
        for (auto& c : p.campCells) c = PlayerCampCell{3, 2, 2, false};
    }
};

BenchDir& Dir() {
    static BenchDir d;
    return d;
}

// The bytes SavePlayerCfg puts on disk.
std::vector<std::uint8_t> SaveBytes() {
    SaveManager& m = SaveManager::Instance();
    nlohmann::json records = {{SaveManager::kPlayerConfigKey, m.playerConfig.ToJson()},
                              {SaveManager::kGlobalConfigKey, m.globalConfig.ToJson()}};
    return engine::SaveFile::Encode(records);
}

void BareWrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SavePlayerCfg(benchmark::State& state) {
    Dir();
    SaveManager& m = SaveManager::Instance();
    for (auto _ : state) {
        ++m.playerConfig.saveTime;
        if (!m.SavePlayerCfg()) state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(SaveBytes().size());
}
BENCHMARK(BM_SavePlayerCfg)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareWriteFsync(benchmark::State& state) {
    const std::string path = Dir().dir + "/bare.bin";
    const auto bytes = SaveBytes();
    for (auto _ : state) BareWrite(path, bytes);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BareWriteFsync)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveVsBare(benchmark::State& state) {
    const std::string path = Dir().dir + "/bare.bin";
    SaveManager& m = SaveManager::Instance();
    std::vector<double> save, bare;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        ++m.playerConfig.saveTime;
        const auto bytes = SaveBytes();  // the same bytes the save is about to write, made outside the timing
        const auto t0 = Clock::now();
        if (!m.SavePlayerCfg()) state.SkipWithError("save failed");
        const auto t1 = Clock::now();
        BareWrite(path, bytes);
        const auto t2 = Clock::now();
        save.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double s = Median(save), b = Median(bare);
    state.counters["save_median_us"] = s;
    state.counters["bare_median_us"] = b;
    state.counters["ratio"] = b > 0 ? s / b : 0;
}
BENCHMARK(BM_SaveVsBare)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
