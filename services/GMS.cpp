// Start of the reporting service.
#include "services/GMS.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/SdkRecorder.h"

void GMS::Init() {
    const std::string server = engine::Settings::Get("server_url");
    engine::Log::Info("GMS Init: version {}, reporting server {}", engine::sdk::Device::AppVersion(), server.empty() ? "none" : server);
    engine::sdk::SdkRecorder::Record("gms", "Init", {{"server", server}, {"version", engine::sdk::Device::AppVersion()}});
    hasInit = true;
}
