// Settings: defaults, then settings.json, then command-line overrides.
#include "platform/Settings.h"

#include "platform/BoundedJson.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

namespace engine {

namespace {

// The one set of settings that the functions below share. Both containers use std::less<>, so they
// can be searched with a string_view without building a string first.
struct State {
    // Tells Loaded() whether the file still has to be read. LoadFile sets it; Reload and Reset
    // clear it.
    bool loaded = false;
    // After SetDefaults it holds an entry for every known key, and both writers check IsKnown
    // first, so a failed lookup in Get means an unknown key.
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> warnedUnknown;
};

State& S() {
    static State s;
    return s;
}

// The match is exact and case-sensitive: "Server_URL" is not a known key.
bool IsKnown(std::string_view key) {
    for (const auto& e : Settings::Known())
        if (key == e.key) return true;
    return false;
}

// Narrows the half-open range [b, e) from both ends; a text of spaces alone ends with b == e and
// gives "". The casts matter because std::isspace is undefined for negative char values.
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
        out = BoundedJson::Dump(v);
        return true;
    }
    if (v.is_array()) {
        // ["a", "b"] becomes "a,b", the form GetList splits again, so an item that itself contains
        // a comma comes back as two. An empty list gives "".
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            std::string item;
            // One boolean, null, list or object among the items refuses the whole value. `out` may
            // then hold the earlier items, so callers must ignore it on false.
            if (!v[i].is_string() && !v[i].is_number()) return false;
            item = v[i].is_string() ? v[i].get<std::string>() : BoundedJson::Dump(v[i]);
            if (i) out += ",";
            out += item;
        }
        return true;
    }
    return false;
}

// Logs as well as tests, so callers only have to skip the value. A length of exactly
// kMaxValueLength is still accepted.
bool TooLong(std::string_view source, std::string_view key, std::size_t length) {
    if (length <= Settings::kMaxValueLength) return false;
    Log::Error("settings: {}: the value of \"{}\" is {} characters long, above the limit of {}; not used", source, key, length,
               Settings::kMaxValueLength);
    return true;
}

bool LoadFile(State& s) {
    // Defaults go in before anything can fail, so each early return below leaves a complete set of
    // values.
    SetDefaults(s);
    // Set before the read, whatever its outcome: a damaged file is reported once and not read
    // again at every Get.
    s.loaded = true;
    const std::string path = (std::filesystem::path(Paths::ConfigDir()) / Settings::kFileName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::string why;
    const auto text = FileBytes::ReadText(path, Settings::kMaxFileBytes, &why);
    if (!text) {
        Log::Error("settings: cannot read {} ({}); using the defaults", path, why);
        return false;
    }
    return Settings::ApplyText(*text, path);
}

// Entry point for whatever needs the file's values in place. The result of LoadFile can be ignored
// here, as a failed load has already logged its error and left usable values.
State& Loaded() {
    State& s = S();
    if (!s.loaded) LoadFile(s);
    return s;
}

}  // namespace

const std::vector<Settings::Entry>& Settings::Known() {
    // Describe prints in this order, and a key missing from this table is refused by both the file
    // and the command line.
    static const std::vector<Entry> k = {
        {"server_url", "", "base URL of the reporting server, e.g. http://127.0.0.1:8080; empty = no server"},
        {"ad_app_key", "", "application key of the advertisement mediation service"},
        {"social_app_id", "", "application id of the social-network SDK"},
        {"app_analytics_app_id", "", "application id of the app-analytics SDK"},
        {"game_analytics_app_id", "", "application id of the game-analytics SDK (32 hex digits)"},
        {"attribution_sources", "", "the four attribution source names of the sign-up server, comma-separated (codes 1..4)"},
        {"app_version", "", "application version reported to services; empty = the build's version"},
        {"ad_interstitial", "no_fill", "advertisement stand-in, interstitials: fill, no_fill, load_failure, show_failure or slow; no_fill while no ad network is set up, so a desktop player sees none"},
        {"ad_rewarded", "fill", "advertisement stand-in, rewarded videos: fill, no_fill, show_failure, closed_early or slow"},
        {"ad_banner", "no_fill", "advertisement stand-in, the banner: fill, no_fill or load_failure; no_fill while no ad network is set up"},
        {"ad_answer_seconds", "0.5", "advertisement stand-in: seconds before a load is answered"},
        {"ad_slow_seconds", "20", "advertisement stand-in: seconds before a slow answer (beyond the game's time-outs)"},
        {"ad_show_seconds", "5", "advertisement stand-in: length of a full-screen advertisement, seconds"},
        {"window_letterbox", "off", "off: the picture fills the window whatever its shape; on: the window keeps the game's 9:16 picture with bars on other shapes"},
        {"pause_on_focus_loss", "on", "on: the game pauses and falls silent while its window is not focused"},
    };
    return k;
}

std::string Settings::Get(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) return it->second;
    // insert().second is true only the first time a key is seen, which keeps repeated lookups from
    // filling the log. The key is cut to 64 characters for the message.
    if (s.warnedUnknown.insert(std::string(key)).second) Log::Error("settings: unknown key \"{}\"", key.substr(0, 64));
    return {};
}

std::vector<std::string> Settings::GetList(std::string_view key) {
    std::vector<std::string> out;
    const std::string text = Get(key);
    size_t start = 0;
    // For "a, b," the passes start at 0, 2 and 5 and yield "a", "b" and an empty item that is
    // dropped; start then becomes 6 and the loop ends. An empty text takes one pass and gives an
    // empty list.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string item = Trim(std::string_view(text).substr(start, comma - start));
        if (!item.empty()) out.push_back(std::move(item));
        start = comma + 1;
    }
    return out;
}

bool Settings::ApplyText(std::string_view text, const std::string& source) {
    State& s = S();
    const auto j = BoundedJson::ParseText(text, nullptr, true);
    if (!j || !j->is_object()) {
        Log::Error("settings: {} is not a JSON object of settings; using the defaults", source);
        return false;
    }
    // A refused entry only clears this flag and is skipped, so its setting keeps the value it had
    // while the remaining entries still apply.
    bool ok = true;
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!IsKnown(it.key())) {
            Log::Error("settings: {}: unknown key \"{}\"", source, it.key().substr(0, 64));
            ok = false;
            continue;
        }
        std::string value;
        if (!ValueText(it.value(), value)) {
            Log::Error("settings: {}: key \"{}\" expects a text, a number or a list of texts", source, it.key());
            ok = false;
            continue;
        }
        // For a list, the limit applies to the joined text, commas included.
        if (TooLong(source, it.key(), value.size())) {
            ok = false;
            continue;
        }
        s.values[it.key()] = value;
    }
    return ok;
}

bool Settings::Set(std::string_view key, const std::string& value) {
    // The file must be loaded before the value is stored; otherwise the first later read would
    // load it, starting from the defaults, and wipe the override.
    State& s = Loaded();
    if (!IsKnown(key)) {
        Log::Error("settings: unknown key \"{}\"", key.substr(0, 64));
        return false;
    }
    if (TooLong("command line", key, value.size())) return false;
    s.values[std::string(key)] = value;
    return true;
}

bool Settings::ApplyOverrides(const std::map<std::string, std::string>& overrides) {
    bool ok = true;
    // Set stands left of && so that it still runs for the remaining keys after one has failed.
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
    // The defaults set above last only until the next call that goes through Loaded(), which reads
    // the file again.
    s.loaded = false;
    // Lets an unknown key be logged anew after a reset; Reload keeps the set of keys already
    // reported.
    s.warnedUnknown.clear();
}

std::string Settings::Describe() {
    State& s = Loaded();
    std::string out;
    // operator[] finds an existing entry here, since Loaded() has made sure that every known key
    // has one.
    for (const auto& e : Known()) out += fmt::format("{} = \"{}\"    ({})\n", e.key, s.values[e.key], e.doc);
    return out;
}

}  // namespace engine
