// The local game-analytics SDK.
#include "platform/sdk/GameAnalyticsSdk.h"

#include "platform/sdk/Device.h"
#include "platform/sdk/SdkRecorder.h"

#include <algorithm>

namespace engine::sdk {

namespace {
// Turns game-analytics calls into SdkRecorder entries under one SDK name. The object remembers
// only two things between calls: that Init ran, and the last account, which is added to the later
// server and level entries. SetAccount therefore has to come before those two calls. Slot owns the
// SDK in use, and Instance creates the local one when it is empty.
std::unique_ptr<GameAnalyticsSdk>& Slot() {
    static std::unique_ptr<GameAnalyticsSdk> s;
    return s;
}
const char* kSdk = "game_analytics";
}  // namespace

GameAnalyticsSdk& GameAnalyticsSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalGameAnalyticsSdk>();
    return *Slot();
}

void GameAnalyticsSdk::SetInstance(std::unique_ptr<GameAnalyticsSdk> sdk) { Slot() = std::move(sdk); }

void LocalGameAnalyticsSdk::Init(const std::string& appId, const std::string& channel) {
    // Only reported by IsInitialized; the other methods record whether or not Init has run.
    mInitialized = true;
    SdkRecorder::Record(kSdk, "Init", {{"app_id", appId}, {"channel", channel}});
}

void LocalGameAnalyticsSdk::OnSessionEnd() { SdkRecorder::Record(kSdk, "SessionEnd"); }

std::string LocalGameAnalyticsSdk::DeviceId() {
    std::string id = Device::AdvertisingId();
    // remove moves the kept characters forward and erase cuts the leftover tail: a UUID of 36
    // characters becomes 32.
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return id;
}

void LocalGameAnalyticsSdk::SetAccount(const std::string& accountId, AccountType type) {
    // Replaces the earlier account, so entries recorded from here on carry the new one.
    mAccount = accountId;
    SdkRecorder::Record(kSdk, "SetAccount", {{"account", accountId}, {"type", type == AccountType::Anonymous ? "anonymous" : "registered"}});
}

void LocalGameAnalyticsSdk::SetAccountGameServer(const std::string& server) {
    SdkRecorder::Record(kSdk, "SetAccountGameServer", {{"account", mAccount}, {"server", server}});
}

void LocalGameAnalyticsSdk::SetAccountLevel(int level) {
    SdkRecorder::Record(kSdk, "SetAccountLevel", {{"account", mAccount}, {"level", level}});
}

void LocalGameAnalyticsSdk::OnMissionBegin(const std::string& missionId) { SdkRecorder::Record(kSdk, "MissionBegin", {{"mission", missionId}}); }

void LocalGameAnalyticsSdk::OnMissionCompleted(const std::string& missionId) {
    SdkRecorder::Record(kSdk, "MissionCompleted", {{"mission", missionId}});
}

void LocalGameAnalyticsSdk::OnMissionFailed(const std::string& missionId, const std::string& cause) {
    SdkRecorder::Record(kSdk, "MissionFailed", {{"mission", missionId}, {"cause", cause}});
}

void LocalGameAnalyticsSdk::OnEvent(const std::string& name, const nlohmann::json& parameters) {
    // Anything but an object is recorded as {}, so "params" has the same shape in each entry.
    SdkRecorder::Record(kSdk, "OnEvent", {{"event", name}, {"params", parameters.is_object() ? parameters : nlohmann::json::object()}});
}

}  // namespace engine::sdk
