// Shared set-up of the libFuzzer targets: a quiet log and private folders, done once per process.
#pragma once

#include "platform/Log.h"
#include "platform/Paths.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fmfuzz {

/// Errors are what the parsers answer bad input with; printing each one would only slow the run.
inline void QuietStart() {
    static const bool done = [] {
        engine::Log::Init({}, engine::LogLevel::Error);
        engine::Log::SetLevel(engine::LogLevel::Error);
        const auto dir = std::filesystem::temp_directory_path() / ("fm-fuzz-" + std::to_string(::getpid()));
        engine::Paths::Init(dir.string(), FM_CONTENT_DIR, FM_DATA_DIR);
        return true;
    }();
    (void)done;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fmfuzz
