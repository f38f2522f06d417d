// libFuzzer target: text as the settings file.
#include "platform/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    // Settings are static and outlast a call; without this, a finding could depend on earlier
    // inputs.
    engine::Settings::Reset();
    (void)engine::Settings::ApplyText(fmfuzz::Text(data, size), "settings.json");
    for (const auto& e : engine::Settings::Known()) {
        // The limit must hold for each known key, whether the text was accepted or refused.
        if (engine::Settings::Get(e.key).size() > engine::Settings::kMaxValueLength) __builtin_trap();
        (void)engine::Settings::GetList(e.key);
    }
    (void)engine::Settings::Describe();
    return 0;
}
