// Device services on a desktop: the generated advertising id, interface-based reachability, locale.
#include "platform/sdk/Device.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/render/Screen.h"
#include "platform/sdk/SdkCallbacks.h"
#include "platform/sdk/SdkRecorder.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <cstdlib>
#include <random>

namespace engine::sdk {

namespace {
// Answers questions about the device from three sources: settings held in one process-wide State,
// the preference store for the advertising id, and the system or environment for network and
// language. State also caches the last network answer, while a reachability override is kept apart
// from it and wins over it. Language and version are worked out again on every call. The
// advertising id request reads its values at once but hands them over later through SdkCallbacks.
struct State {
    std::optional<NetworkReachability> reach;
    bool tracking = true;
    int sleepTimeout = 0;  // 0: the system's own setting
    int targetFps = 0;
    // The system's last answer and when it was asked (steady clock); asked again after a second.
    NetworkReachability asked = NetworkReachability::NotReachable;
    std::chrono::steady_clock::time_point askedAt{};
    bool everAsked = false;
};
State& S() {
    static State s;
    return s;
}

// The advertising id is not a game draw: it must differ between installs that replay the same seed.
std::string NewUuid() {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        // The draw indexes the 16 hex digits, so it must stay within 0 to 15.
        int v = Random::Unseeded(0, 16);
        if (i == 12) v = 4;                   // version 4
        // Keeps two random bits under a fixed top bit, giving 8, 9, a or b: a draw of 14 becomes 8
        // | 2 = 10, written as a.
        if (i == 16) v = 8 | (v & 3);         // RFC 4122 variant
        // Dashes go in before these digits, which groups the 32 digits as 8-4-4-4-12.
        if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
        s += hex[v];
    }
    return s;
}
}  // namespace

std::string Device::AdvertisingId() {
    std::string id = Prefs::GetString(kAdvertisingIdKey);
    if (id.empty()) {
        id = NewUuid();
        Prefs::SetString(kAdvertisingIdKey, id);
        // Saved at once, so that later runs find the same id instead of making another.
        Prefs::Save();
    }
    return id;
}

void Device::RequestAdvertisingIdentifierAsync(std::function<void(const std::string&, bool, const std::string&)> answer) {
    const std::string id = AdvertisingId();
    // Taken now, so a SetTrackingEnabled call made before the answer arrives does not change it.
    // The id is passed on even when tracking is off.
    const bool tracking = S().tracking;
    SdkRecorder::Record("device", "RequestAdvertisingIdentifier", {{"tracking", tracking}});
    SdkCallbacks::Post([answer = std::move(answer), id, tracking] {
        if (answer) answer(id, tracking, "");
    });
}

void Device::SetTrackingEnabled(bool enabled) { S().tracking = enabled; }

NetworkReachability Device::InternetReachability() {
    State& s = S();
    if (s.reach) return *s.reach;
    // Listing the interfaces is a system call that costs more than a battle frame: callers ask every
    // frame, the system is asked at most once a second.
    const auto now = std::chrono::steady_clock::now();
    // everAsked is needed because askedAt starts at the clock's zero point, which may itself be
    // less than a second ago; without it the initial NotReachable could pass for a real answer.
    if (s.everAsked && now - s.askedAt < std::chrono::seconds(1)) return s.asked;
    s.everAsked = true;
    // Set before the query, so a failed one also stands for a second.
    s.askedAt = now;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return s.asked = NetworkReachability::NotReachable;
    bool up = false;
    // An interface may be listed without an address, hence the null test; the walk ends at the
    // first match.
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return s.asked = up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Device::SetReachabilityOverride(std::optional<NetworkReachability> r) { S().reach = r; }

std::string Device::SystemLanguage() {
    // In order of precedence; a variable that is set but empty is passed over.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string loc;
    for (const char* v : vars) {
        const char* s = std::getenv(v);
        if (s && *s) {
            loc = s;
            break;
        }
    }
    if (loc.empty() || loc == "C" || loc == "POSIX") return "English";  // the plain C locale speaks English
    // "de_DE.UTF-8" gives "de"; a name with no separator is kept whole.
    const std::string lang = loc.substr(0, loc.find_first_of("_.@"));
    if (lang == "zh") {
        // Region or script decides: "zh_TW.UTF-8" is traditional, while "zh_CN" and a bare "zh"
        // are simplified.
        const bool traditional = loc.find("TW") != std::string::npos || loc.find("HK") != std::string::npos ||
                                 loc.find("MO") != std::string::npos || loc.find("Hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"de", "German"},  {"fr", "French"},     {"es", "Spanish"}, {"it", "Italian"}, {"pt", "Portuguese"},
        {"ru", "Russian"}, {"ja", "Japanese"}, {"ko", "Korean"},    {"ar", "Arabic"},  {"nl", "Dutch"},   {"sv", "Swedish"},
        {"nb", "Norwegian"}, {"no", "Norwegian"}, {"da", "Danish"}, {"fi", "Finnish"}, {"pl", "Polish"},  {"tr", "Turkish"},
    };
    for (const auto& [code, name] : names)
        if (lang == code) return name;
    return "Unknown";
}

std::string Device::AppVersion() {
    std::string v = Settings::Get("app_version");
    return v.empty() ? Engine::Version() : v;
}

int Device::ScreenWidth() { return Screen::width(); }
int Device::ScreenHeight() { return Screen::height(); }

void Device::SetSleepTimeout(int seconds) {
    // Remembered even without video, so SleepTimeout still reports it. The number of seconds is
    // not passed to the system: any value but kSleepNever just allows the screen saver again.
    S().sleepTimeout = seconds;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (seconds == kSleepNever) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}

int Device::SleepTimeout() { return S().sleepTimeout; }

// Negative rates become 0, so -1 also means as fast as possible.
void Device::SetTargetFrameRate(int fps) { S().targetFps = fps < 0 ? 0 : fps; }

int Device::TargetFrameRate() { return S().targetFps; }

// Also drops the cached network answer, so the next query asks the system; the stored advertising
// id stays.
void Device::ResetForTests() { S() = State{}; }

}  // namespace engine::sdk
