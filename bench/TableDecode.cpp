// Decoding the table file against hashing it alone: the shipped file and a 10 MB file of the same
// kinds of rows. Decoding includes the checksum (hashed beside the rows on a second thread), so the
// ratio of the two shows what the rows add; the Ratio cases time both in turn and report
// md5_over_decode (1 when the rows cost nothing beyond the hash). Give the run two cores.
#include "data/DataManager.h"
#include "data/TableDigest.h"
#include "data/TableWriter.h"

#include "BenchAnchor.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const std::vector<std::uint8_t>& ShippedFile() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(std::string(FM_DATA_DIR) + "/TableData.bin", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The shipped rows written again and again with fresh IDs until the body holds 10 MB.
const std::vector<std::uint8_t>& LargeFile() {
    static const std::vector<std::uint8_t> bytes = [] {
        auto tables = DataManager::Stream2Config(ShippedFile());
        TableWriter w;
        w.Reserve(10u << 20);
        for (std::int64_t round = 0; w.Bytes().size() < (10u << 20); ++round) {
            const std::int64_t offset = round * 100000;
            auto rows = [&](const auto& list) {
                for (const auto& r : list) {
                    auto copy = *r;
                    copy.ID = static_cast<decltype(copy.ID)>(copy.ID + offset);
                    w.Row(copy);
                }
            };
            rows(tables->ArmySkill); rows(tables->BattleStage); rows(tables->Buff); rows(tables->Bullet);
            rows(tables->CallMonster); rows(tables->EnemyArmy); rows(tables->GoldOutput); rows(tables->KnightArmy);
            rows(tables->RandomStage); rows(tables->RewardBox); rows(tables->StrikeJump); rows(tables->Trap);
        }
        return TableWriter::File(TableData::GetBuildID(), w.Bytes());
    }();
    return bytes;
}

void Decode(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    if (!DataManager::Stream2Config(file)) {
        state.SkipWithError("the file does not decode");
        return;
    }
    for (auto _ : state) {
        auto tables = DataManager::Stream2Config(file);
        benchmark::DoNotOptimize(tables.get());
        state.PauseTiming();  // freeing the tables is not part of decoding them
        tables.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void Md5Only(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    for (auto _ : state) {
        std::string hex = TableDigest::Md5Hex(file);
        benchmark::DoNotOptimize(hex.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// Wall time of both in turn, each the median of its rounds.
void Ratio(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    std::vector<double> decode, md5;
    for (auto _ : state) {
        std::unique_ptr<TableData> tables;  // freed after the timing
        decode.push_back(fmbench::MedianMicros(1, [&] { tables = DataManager::Stream2Config(file); }));
        benchmark::DoNotOptimize(tables.get());
        md5.push_back(fmbench::MedianMicros(1, [&] { benchmark::DoNotOptimize(TableDigest::Md5Hex(file).data()); }));
    }
    std::nth_element(decode.begin(), decode.begin() + static_cast<std::ptrdiff_t>(decode.size() / 2), decode.end());
    std::nth_element(md5.begin(), md5.begin() + static_cast<std::ptrdiff_t>(md5.size() / 2), md5.end());
    state.counters["decode_us"] = decode[decode.size() / 2];
    state.counters["md5_us"] = md5[md5.size() / 2];
    state.counters["md5_over_decode"] = md5[md5.size() / 2] / decode[decode.size() / 2];
}

void BM_RatioShipped(benchmark::State& s) { Ratio(s, ShippedFile()); }
void BM_Ratio10MB(benchmark::State& s) { Ratio(s, LargeFile()); }

void BM_DecodeShipped(benchmark::State& s) { Decode(s, ShippedFile()); }
void BM_Md5Shipped(benchmark::State& s) { Md5Only(s, ShippedFile()); }
void BM_Decode10MB(benchmark::State& s) { Decode(s, LargeFile()); }
void BM_Md510MB(benchmark::State& s) { Md5Only(s, LargeFile()); }

}  // namespace

BENCHMARK(BM_DecodeShipped);
BENCHMARK(BM_Md5Shipped);
BENCHMARK(BM_Decode10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md510MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatioShipped)->Iterations(401)->UseRealTime();
BENCHMARK(BM_Ratio10MB)->Iterations(21)->UseRealTime()->Unit(benchmark::kMillisecond);
