// Decoding the table file against hashing it alone: the shipped file and a 10 MB file of the same
// kinds of rows. Decoding includes the checksum, so the ratio of the two shows the cost of the rows.
#include "data/DataManager.h"
#include "data/TableDigest.h"
#include "data/TableWriter.h"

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

void BM_DecodeShipped(benchmark::State& s) { Decode(s, ShippedFile()); }
void BM_Md5Shipped(benchmark::State& s) { Md5Only(s, ShippedFile()); }
void BM_Decode10MB(benchmark::State& s) { Decode(s, LargeFile()); }
void BM_Md510MB(benchmark::State& s) { Md5Only(s, LargeFile()); }

}  // namespace

BENCHMARK(BM_DecodeShipped);
BENCHMARK(BM_Md5Shipped);
BENCHMARK(BM_Decode10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md510MB)->Unit(benchmark::kMillisecond);
