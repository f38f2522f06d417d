// Resetting every SDK stand-in at once.
#include "platform/sdk/Sdk.h"

#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AppAnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/LocalAdMediationSdk.h"
#include "platform/sdk/RecordUploader.h"
#include "platform/sdk/SdkCallbacks.h"
#include "platform/sdk/SocialSdk.h"

namespace engine::sdk {

void ResetSdksForTests() {
    SdkCallbacks::Clear();
    SocialSdk::SetInstance(std::make_unique<LocalSocialSdk>());
    AppAnalyticsSdk::SetInstance(std::make_unique<LocalAppAnalyticsSdk>());
    GameAnalyticsSdk::SetInstance(std::make_unique<LocalGameAnalyticsSdk>());
    AttributionSdk::SetInstance(std::make_unique<LocalAttributionSdk>());
    AdMediationSdk::SetInstance(std::make_unique<LocalAdMediationSdk>());
    Device::ResetForTests();
    RecordUploader::ResetForTests();
}

}  // namespace engine::sdk
