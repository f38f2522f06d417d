// The record of every call the game makes to the analytics and attribution SDK stand-ins.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine::sdk {

/// Appends one JSON object per SDK call to "analytics.jsonl" in Paths::StateDir() and writes it on the
/// debug log. A line holds "sdk" (social, app_analytics, game_analytics, attribution, device), "call"
/// (the operation's name), "frame", "time" (real seconds since start-up), "unix" (wall-clock seconds),
/// "rid" (the record's id, unique across runs), "player" (the advertising id) and the call's own
/// fields (event name, parameters, user property, mission, account ...). With a reporting server
/// configured, each line also goes to the RecordUploader's queue.
class SdkRecorder {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// Records a call; `fields` is an object of the call's values (may be empty).
    static void Record(const std::string& sdkName, const std::string& call, nlohmann::json fields = nlohmann::json::object());
    /// Absolute path of the record file in the current state folder.
    static std::string FilePath();
    /// Every line of the record file that parses, in order (tools and tests).
    static std::vector<nlohmann::json> ReadAll();
};

}  // namespace engine::sdk
