// libFuzzer target: bytes as the save file and the preference store. Each input is decoded as a file
// (header, checksums, CBOR), and once more as the payload of an intact file, so mutations reach the
// record readers. Whatever loads must save and load again to the same record.
#include "data/GlobalConfig.h"
#include "data/PlayerConfig.h"
#include "platform/SaveFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <span>

namespace {

void ReadRecords(const nlohmann::json& records) {
    for (const auto& [key, value] : records.items()) {
        // The preference store's reads.
        if (value.is_number_integer()) (void)value.get<std::int64_t>();
        if (value.is_string()) (void)value.get<std::string>().size();
    }
    if (auto it = records.find("PlayerConfig"); it != records.end()) {
        const PlayerConfig p = PlayerConfig::FromJson(*it);
        (void)p.ToString();
        if (!(PlayerConfig::FromJson(p.ToJson()) == p)) __builtin_trap();  // a save and a load change nothing
        const auto bytes = engine::SaveFile::Encode({{"PlayerConfig", p.ToJson()}});
        if (!engine::SaveFile::Decode(bytes)) __builtin_trap();
    }
    if (auto it = records.find("GlobalConfig"); it != records.end()) {
        const GlobalConfig g = GlobalConfig::FromJson(*it);
        (void)g.ToString();
        if (!(GlobalConfig::FromJson(g.ToJson()) == g)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (auto records = engine::SaveFile::Decode(bytes)) ReadRecords(*records);
    if (auto records = engine::SaveFile::Decode(engine::SaveFile::Wrap(std::span(data, size)))) ReadRecords(*records);
    return 0;
}
