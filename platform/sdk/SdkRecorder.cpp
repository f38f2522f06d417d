// JSON lines of SDK calls in the state folder.
#include "platform/BoundedJson.h"
#include "platform/sdk/SdkRecorder.h"

#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Time.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/RecordUploader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::sdk {

namespace {

// This run's prefix (random, not the game's seeded source) and the record's number in the run.
std::string NextRecordId() {
    static const std::string prefix = [] {
        std::random_device rd;
        char text[20];
        std::snprintf(text, sizeof text, "%08x%08x", rd(), rd());
        return std::string(text);
    }();
    static uint64_t count = 0;
    return prefix + "-" + std::to_string(++count);
}

}  // namespace

std::string SdkRecorder::FilePath() { return (std::filesystem::path(Paths::StateDir()) / kFileName).string(); }

void SdkRecorder::Record(const std::string& sdkName, const std::string& call, nlohmann::json fields) {
    nlohmann::json line = nlohmann::json::object();
    line["sdk"] = sdkName;
    line["call"] = call;
    line["frame"] = Time::frameCount();
    line["time"] = Time::realtimeAsDouble();
    line["unix"] = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    const std::string logged = BoundedJson::Dump(line);
    Log::Debug("sdk {}", logged);
    // The stored line leads with who and which record: the record's id differs from run to run,
    // so the debug line above (which replays compare) goes without it.
    const std::string text = "{\"player\":" + BoundedJson::Dump(nlohmann::json(Device::AdvertisingId())) + ",\"rid\":\"" + NextRecordId() + "\"," + logged.substr(1);

    static bool warned = false;
    Paths::EnsureDir(Paths::StateDir());
    std::ofstream out(FilePath(), std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    if (!out && !warned) {
        warned = true;  // one line is enough: the calls still reach the debug log
        Log::Error("sdk: cannot append to {}", FilePath());
    }
    RecordUploader::Enqueue(text);
}

std::vector<nlohmann::json> SdkRecorder::ReadAll() {
    std::vector<nlohmann::json> out;
    const auto text = FileBytes::ReadText(FilePath(), FileBytes::kContentLimit);
    if (!text) return out;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        if (auto j = BoundedJson::ParseText(line)) out.push_back(std::move(*j));
    }
    return out;
}

}  // namespace engine::sdk
