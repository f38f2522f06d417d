// The local app-analytics SDK.
#include "platform/sdk/AppAnalyticsSdk.h"

#include "platform/sdk/SdkCallbacks.h"
#include "platform/sdk/SdkRecorder.h"

namespace engine::sdk {

namespace {
// Writes app-analytics calls to the SdkRecorder instead of sending them to a service. Slot owns
// the one SDK object: SetInstance replaces it, and Instance makes a LocalAppAnalyticsSdk whenever
// the slot is empty, so setting null brings the local one back on next use. The dependency check
// answers through SdkCallbacks, not inside the call.
std::unique_ptr<AppAnalyticsSdk>& Slot() {
    static std::unique_ptr<AppAnalyticsSdk> s;
    return s;
}
}  // namespace

std::string ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "available";
        case DependencyStatus::UnavailableDisabled: return "unavailable_disabled";
        case DependencyStatus::UnavailableInvalid: return "unavailable_invalid";
        case DependencyStatus::UnavailableMissing: return "unavailable_missing";
        case DependencyStatus::UnavailablePermission: return "unavailable_permission";
        case DependencyStatus::UnavailableUpdaterequired: return "unavailable_updaterequired";
        case DependencyStatus::UnavailableUpdating: return "unavailable_updating";
        case DependencyStatus::UnavailableOther: break;
    }
    // Reached for UnavailableOther and for a number outside the enum.
    return "unavailable_other";
}

AppAnalyticsSdk& AppAnalyticsSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalAppAnalyticsSdk>();
    return *Slot();
}

void AppAnalyticsSdk::SetInstance(std::unique_ptr<AppAnalyticsSdk> sdk) { Slot() = std::move(sdk); }

void LocalAppAnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    SdkRecorder::Record("app_analytics", "CheckAndFixDependencies");
    // Copied now, so a later SetDependencyStatus does not change an answer already on its way.
    const DependencyStatus status = mStatus;
    SdkCallbacks::Post([done = std::move(done), status] {
        SdkRecorder::Record("app_analytics", "DependencyStatus", {{"status", ToString(status)}});
        if (done) done(status);
    });
}

void LocalAppAnalyticsSdk::LogEvent(const std::string& name, const nlohmann::json& parameters) {
    // Parameters that are not an object, such as null or an array, are recorded as {}.
    SdkRecorder::Record("app_analytics", "LogEvent", {{"event", name}, {"params", parameters.is_object() ? parameters : nlohmann::json::object()}});
}

void LocalAppAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    SdkRecorder::Record("app_analytics", "SetUserProperty", {{"property", name}, {"value", value}});
}

}  // namespace engine::sdk
