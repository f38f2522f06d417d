// JSON lines of SDK calls in the state folder.
#include "platform/BoundedJson.h"
#include "platform/sdk/SdkRecorder.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Time.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace engine::sdk {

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
    const std::string text = BoundedJson::Dump(line);
    Log::Debug("sdk {}", text);

    static bool warned = false;
    Paths::EnsureDir(Paths::StateDir());
    std::ofstream out(FilePath(), std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    if (!out && !warned) {
        warned = true;  // one line is enough: the calls still reach the debug log
        Log::Error("sdk: cannot append to {}", FilePath());
    }
}

std::vector<nlohmann::json> SdkRecorder::ReadAll() {
    std::vector<nlohmann::json> out;
    std::ifstream in(FilePath(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (auto j = BoundedJson::ParseText(line)) out.push_back(std::move(*j));
    }
    return out;
}

}  // namespace engine::sdk
