// The local social-network SDK: calls recorded, initialisation answered on the next frame.
#include "platform/sdk/SocialSdk.h"

#include "platform/sdk/SdkCallbacks.h"
#include "platform/sdk/SdkRecorder.h"

namespace engine::sdk {

namespace {
// Turns the calls made on the local SDK into SdkRecorder entries under "social" and keeps the one
// instance in use in a function-local static, which Instance() fills on first need. Init only
// posts its answer to SdkCallbacks, so IsInitialized() stays false until that callback runs.
std::unique_ptr<SocialSdk>& Slot() {
    static std::unique_ptr<SocialSdk> s;
    return s;
}
}  // namespace

SocialSdk& SocialSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalSocialSdk>();
    return *Slot();
}

// The previous instance is destroyed here, so references taken earlier from Instance() dangle;
// after a null, Instance() makes a new LocalSocialSdk.
void SocialSdk::SetInstance(std::unique_ptr<SocialSdk> sdk) { Slot() = std::move(sdk); }

void LocalSocialSdk::Init(InitHandler onInitialized, VisibilityHandler onVisibility) {
    SdkRecorder::Record("social", "Init");
    mVisibility = std::move(onVisibility);
    // `alive` expires together with the instance that owns mAlive, so it must be tested before
    // anything touches `this`.
    SdkCallbacks::Post([this, alive = std::weak_ptr<int>(mAlive), cb = std::move(onInitialized)] {
        if (alive.expired()) return;
        mInitialized = true;
        SdkRecorder::Record("social", "Initialized");
        if (cb) cb();
    });
}

void LocalSocialSdk::ActivateApp() { SdkRecorder::Record("social", "ActivateApp"); }

void LocalSocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const nlohmann::json& parameters) {
    nlohmann::json f = {{"event", name}, {"params", parameters.is_object() ? parameters : nlohmann::json::object()}};
    if (valueToSum) f["value"] = *valueToSum;
    SdkRecorder::Record("social", "LogAppEvent", std::move(f));
}

void LocalSocialSdk::SetGameShown(bool shown) {
    SdkRecorder::Record("social", "Visibility", {{"shown", shown}});
    if (mVisibility) mVisibility(shown);
}

}  // namespace engine::sdk
