// The local attribution SDK.
#include "platform/sdk/AttributionSdk.h"

#include "platform/sdk/Device.h"
#include "platform/sdk/SdkRecorder.h"

namespace engine::sdk {

namespace {
// Answers the attribution id from Device::AdvertisingId and records it, so both give the same id.
// Slot owns the SDK in use; Instance fills an empty slot with the local one, also after
// SetInstance(nullptr).
std::unique_ptr<AttributionSdk>& Slot() {
    static std::unique_ptr<AttributionSdk> s;
    return s;
}
}  // namespace

AttributionSdk& AttributionSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalAttributionSdk>();
    return *Slot();
}

void AttributionSdk::SetInstance(std::unique_ptr<AttributionSdk> sdk) { Slot() = std::move(sdk); }

std::string LocalAttributionSdk::GetAdid() {
    std::string id = Device::AdvertisingId();
    SdkRecorder::Record("attribution", "GetAdid", {{"adid", id}});
    return id;
}

}  // namespace engine::sdk
