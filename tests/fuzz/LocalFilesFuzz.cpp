// libFuzzer target: bytes as the files the game reads back from the user's folders: the analytics
// record and its upload queue (JSON lines in the state folder), and user-dirs.dirs (the pictures
// folder for screenshots). Every record read back writes out again as JSON; a pictures folder found
// is absolute.
#include "platform/BoundedJson.h"
#include "platform/Paths.h"
#include "platform/sdk/RecordUploader.h"
#include "platform/sdk/SdkRecorder.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {
void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    Write(engine::sdk::SdkRecorder::FilePath(), data, size);
    for (const auto& record : engine::sdk::SdkRecorder::ReadAll())
        if (!engine::BoundedJson::ParseText(engine::BoundedJson::Dump(record))) __builtin_trap();
    Write(engine::sdk::RecordUploader::FilePath(), data, size);
    (void)engine::sdk::RecordUploader::QueuedCount();

    const std::string text = fmfuzz::Text(data, size);
    if (const auto dir = engine::Paths::PicturesDirIn(text, "/home/player"); dir && !std::filesystem::path(*dir).is_absolute()) __builtin_trap();
    return 0;
}
