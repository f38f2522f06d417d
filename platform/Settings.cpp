// Settings: defaults, then settings.json, then command-line overrides.
#include "platform/Settings.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {

struct State {
    bool loaded = false;
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> warnedUnknown;
};

State& S() {
    static State s;
    return s;
}

bool IsKnown(std::string_view key) {
    for (const auto& e : Settings::Known())
        if (key == e.key) return true;
    return false;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

void SetDefaults(State& s) {
    s.values.clear();
    for (const auto& e : Settings::Known()) s.values[e.key] = e.defaultValue;
}

// A value of the file as text: texts as they are, numbers and booleans in JSON form, lists joined by ",".
bool ValueText(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_number() || v.is_boolean()) {
        out = v.dump();
        return true;
    }
    if (v.is_array()) {
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            std::string item;
            if (!v[i].is_string() && !v[i].is_number()) return false;
            item = v[i].is_string() ? v[i].get<std::string>() : v[i].dump();
            if (i) out += ",";
            out += item;
        }
        return true;
    }
    return false;
}

bool LoadFile(State& s) {
    SetDefaults(s);
    s.loaded = true;
    const std::string path = (std::filesystem::path(Paths::ConfigDir()) / Settings::kFileName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("settings: cannot read {}; using the defaults", path);
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings: {} is not a JSON object of settings; using the defaults", path);
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!IsKnown(it.key())) {
            Log::Error("settings: {}: unknown key \"{}\"", path, it.key());
            ok = false;
            continue;
        }
        std::string text;
        if (!ValueText(it.value(), text)) {
            Log::Error("settings: {}: key \"{}\" expects a text, a number or a list of texts", path, it.key());
            ok = false;
            continue;
        }
        s.values[it.key()] = text;
    }
    return ok;
}

State& Loaded() {
    State& s = S();
    if (!s.loaded) LoadFile(s);
    return s;
}

}  // namespace

const std::vector<Settings::Entry>& Settings::Known() {
    static const std::vector<Entry> k = {
        {"server_url", "", "base URL of the reporting server, e.g. http://127.0.0.1:8080; empty = no server"},
        {"ad_app_key", "", "application key of the advertisement mediation service"},
        {"social_app_id", "", "application id of the social-network SDK"},
        {"app_analytics_app_id", "", "application id of the app-analytics SDK"},
        {"game_analytics_app_id", "", "application id of the game-analytics SDK (32 hex digits)"},
        {"attribution_sources", "", "the four attribution source names of the sign-up server, comma-separated (codes 1..4)"},
        {"app_version", "", "application version reported to services; empty = the build's version"},
    };
    return k;
}

std::string Settings::Get(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) return it->second;
    if (s.warnedUnknown.insert(std::string(key)).second) Log::Error("settings: unknown key \"{}\"", key);
    return {};
}

std::vector<std::string> Settings::GetList(std::string_view key) {
    std::vector<std::string> out;
    const std::string text = Get(key);
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string item = Trim(std::string_view(text).substr(start, comma - start));
        if (!item.empty()) out.push_back(std::move(item));
        start = comma + 1;
    }
    return out;
}

bool Settings::Set(std::string_view key, const std::string& value) {
    State& s = Loaded();
    if (!IsKnown(key)) {
        Log::Error("settings: unknown key \"{}\"", key);
        return false;
    }
    s.values[std::string(key)] = value;
    return true;
}

bool Settings::ApplyOverrides(const std::map<std::string, std::string>& overrides) {
    bool ok = true;
    for (const auto& [k, v] : overrides) ok = Set(k, v) && ok;
    return ok;
}

bool Settings::ApplyOverride(std::string_view keyEqualsValue) {
    const size_t eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos) {
        Log::Error("settings: \"{}\" is not of the form key=value", keyEqualsValue);
        return false;
    }
    return Set(Trim(keyEqualsValue.substr(0, eq)), std::string(keyEqualsValue.substr(eq + 1)));
}

bool Settings::Reload() {
    S().loaded = false;
    return LoadFile(S());
}

void Settings::Reset() {
    State& s = S();
    SetDefaults(s);
    s.loaded = false;
    s.warnedUnknown.clear();
}

std::string Settings::Describe() {
    State& s = Loaded();
    std::string out;
    for (const auto& e : Known()) out += fmt::format("{} = \"{}\"    ({})\n", e.key, s.values[e.key], e.doc);
    return out;
}

}  // namespace engine
