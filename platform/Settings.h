// The game's settings: service addresses and keys, read from "settings.json" in the config folder.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Named text settings with documented defaults. Sources, later ones winning: the defaults below,
/// the file Paths::ConfigDir()/settings.json (a JSON object of key to text, number or list of texts),
/// and overrides from the command line (`--server URL`, `--set key=value`).
///
/// | key                    | default | meaning |
/// |------------------------|---------|---------|
/// | server_url             | ""      | base URL of the reporting server ("http://host:port", no trailing slash); empty = no server |
/// | ad_app_key             | ""      | application key of the advertisement mediation service |
/// | social_app_id          | ""      | application id of the social-network SDK |
/// | app_analytics_app_id   | ""      | application id of the app-analytics SDK |
/// | game_analytics_app_id  | ""      | application id of the game-analytics SDK (32 hex digits) |
/// | attribution_sources    | ""      | the four attribution source names the sign-up server reports, comma-separated, coded 1 to 4 in that order |
/// | app_version            | ""      | application version reported to services; empty = the build's version |
/// | ad_interstitial        | "no_fill" | ad stand-in, interstitials: fill, no_fill, load_failure, show_failure, slow (no ad network: none shown) |
/// | ad_rewarded            | "fill"  | ad stand-in, rewarded videos: fill, no_fill, show_failure, closed_early, slow |
/// | ad_banner              | "no_fill" | ad stand-in, the banner: fill, no_fill, load_failure (no ad network: none shown) |
/// | ad_answer_seconds      | "0.5"   | ad stand-in: seconds before a load is answered |
/// | ad_slow_seconds        | "20"    | ad stand-in: seconds before a slow answer |
/// | ad_show_seconds        | "5"     | ad stand-in: length of a full-screen advertisement |
/// | window_letterbox       | "off"   | "off": the picture fills the window; "on": it keeps the 9:16 picture with bars on other shapes |
/// | pause_on_focus_loss    | "on"    | "on": the game pauses and falls silent while its window is not focused |
///
/// The file is read on first use. A missing file means defaults; a damaged file or an unknown key is an
/// error line naming the file and the key, and the defaults stay. The file is never written by the game.
class Settings {
public:
    static constexpr const char* kFileName = "settings.json";
    /// Longest value accepted (from the file or the command line); a longer one is refused with an
    /// error line and the setting keeps its previous value. Values become parts of URLs and key names.
    static constexpr std::size_t kMaxValueLength = 2048;
    /// Largest settings file read.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    struct Entry {
        const char* key;
        const char* defaultValue;
        const char* doc;
    };
    /// Every known setting with its default and doc line, in table order.
    static const std::vector<Entry>& Known();

    /// The current text of a setting; "" for an unknown key (logged once per key).
    static std::string Get(std::string_view key);
    /// A list setting: a JSON list in the file, or a comma-separated text; items trimmed, empty ones dropped.
    static std::vector<std::string> GetList(std::string_view key);
    /// Sets one value for this run (not written to the file). False for an unknown key (logged).
    static bool Set(std::string_view key, const std::string& value);
    /// Applies command-line overrides (key → value). Every known key is applied; false when any key was
    /// unknown (each one logged).
    static bool ApplyOverrides(const std::map<std::string, std::string>& overrides);
    /// Parses "key=value" (the `--set` form); false with an error line when there is no "=".
    static bool ApplyOverride(std::string_view keyEqualsValue);

    /// Applies the settings of a settings file's text (`source` names it in error lines). False when the
    /// text is not a JSON object or any entry was refused; the valid entries are applied in any case.
    static bool ApplyText(std::string_view text, const std::string& source);
    /// Reads the file again (after Paths::Init changed the config folder). Overrides set since are dropped.
    /// False when the file exists but could not be used.
    static bool Reload();
    /// Tests: back to defaults without reading any file until the next use.
    static void Reset();
    /// One line per setting: "key = value    (doc)", for --help and the start-up log.
    static std::string Describe();
};

}  // namespace engine
