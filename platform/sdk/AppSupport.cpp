// The banner request of the app's support class.
#include "platform/sdk/AppSupport.h"

#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/SdkRecorder.h"

namespace engine::sdk {

void AppSupport::showBanner(void* activity) {
    SdkRecorder::Record("app_support", "showBanner", {{"activity", activity ? "current" : "none"}});
    AdMediationSdk::Instance().LoadBanner();
}

}  // namespace engine::sdk
