// libFuzzer target: arbitrary bytes into the table file decoder. Each input is decoded as it is
// (header, checksum and build id checks), and once more with its first 82 bytes replaced by a valid
// header for the rest, so mutations of rows reach the row decoders instead of stopping at the
// checksum.
#include "data/DataManager.h"
#include "data/TableWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {
// Magic (6) + version (4) + build id (4 + 32) + checksum (4 + 32): the header tablegen writes.
constexpr std::size_t kHeaderSize = 82;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    (void)DataManager::Stream2Config(input);
    if (size >= kHeaderSize) {
        const auto file = TableWriter::File(TableData::GetBuildID(), input.subspan(kHeaderSize));
        if (auto tables = DataManager::Stream2Config(file)) {
            // Lookups of whatever decoded must answer without touching freed or foreign memory.
            for (const auto& r : tables->KnightArmy) (void)tables->GetKnightArmyByID(r->LevelUpId, r.get());
            for (const auto& r : tables->RewardBox) (void)tables->GetRewardBoxByID(r->ID);
        }
    }
    return 0;
}
