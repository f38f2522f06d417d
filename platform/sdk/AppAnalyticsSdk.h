// The app-analytics SDK: dependency check, events with parameters, user properties; with its local stand-in.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine::sdk {

/// Result of the SDK's dependency check; only Available lets the SDK be used.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther };

/// "available", "unavailable_missing", ...
std::string ToString(DependencyStatus s);

class AppAnalyticsSdk {
public:
    /// The SDK's standard app-open event.
    static constexpr const char* kEventAppOpen = "app_open";

    virtual ~AppAnalyticsSdk() = default;
    /// Checks (and where it can, fixes) what the SDK needs; the status arrives on a later frame.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object()) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

    /// The SDK in use; a LocalAppAnalyticsSdk unless replaced.
    static AppAnalyticsSdk& Instance();
    static void SetInstance(std::unique_ptr<AppAnalyticsSdk> sdk);
};

/// Records every call (sdk "app_analytics"); the dependency check answers Available on the next frame.
class LocalAppAnalyticsSdk final : public AppAnalyticsSdk {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const nlohmann::json& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    /// Tests: the status the next dependency checks report.
    void SetDependencyStatus(DependencyStatus s) { mStatus = s; }

private:
    DependencyStatus mStatus = DependencyStatus::Available;
};

}  // namespace engine::sdk
