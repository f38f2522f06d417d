// Device services: advertising id, network reachability, platform, language, version, screen, sleep, frame rate.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine::sdk {

/// Whether and how the internet can be reached (the numbers are the reporting protocol's).
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Device {
public:
    /// Platform codes of the reporting protocol.
    static constexpr int kPlatformAndroid = 11;
    static constexpr int kPlatformIPhone = 8;
    static constexpr int kPlatformLinux = 13;
    /// Sleep time-out meaning "never dim or sleep".
    static constexpr int kSleepNever = -1;
    /// Preference key of the generated advertising id.
    static constexpr const char* kAdvertisingIdKey = "DEVICE_ADVERTISING_ID";

    /// The device's advertising id: a random UUID made on first use and kept in the preference store.
    static std::string AdvertisingId();
    /// Asks for the advertising id; the answer (id, tracking enabled, error text) comes on the next frame.
    static void RequestAdvertisingIdentifierAsync(std::function<void(const std::string& adid, bool trackingEnabled, const std::string& error)> answer);
    /// Tests: whether the user allows ad tracking (default true).
    static void SetTrackingEnabled(bool enabled);

    /// Local network when a network interface other than loopback is up with an address, else none.
    /// The system is asked at most once a second; in between the last answer stands.
    static NetworkReachability InternetReachability();
    /// Tests and the headless driver: a fixed answer (nullopt = ask the system).
    static void SetReachabilityOverride(std::optional<NetworkReachability> r);

    /// The platform code of this build (Linux).
    static int PlatformCode() { return kPlatformLinux; }
    /// The system language from the locale environment: "English", "ChineseSimplified", "ChineseTraditional",
    /// "German", ... or "Unknown".
    static std::string SystemLanguage();
    /// The application version: the "app_version" setting when set, else the build's version.
    static std::string AppVersion();
    static int ScreenWidth();
    static int ScreenHeight();

    /// Sleep time-out in seconds, or kSleepNever (which also stops the desktop's screen saver).
    static void SetSleepTimeout(int seconds);
    static int SleepTimeout();
    /// Frames per second the main loop aims at (0 = as fast as possible).
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();

    /// Tests: reachability, tracking, sleep and frame-rate settings back to their start values.
    static void ResetForTests();
};

}  // namespace engine::sdk
