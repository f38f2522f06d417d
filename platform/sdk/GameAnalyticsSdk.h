// The game-analytics SDK: sessions, an account, missions and custom events; with its local stand-in.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace engine::sdk {

enum class AccountType { Anonymous = 0, Registered = 1 };

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    /// Starts a session with the app id and the distribution channel.
    virtual void Init(const std::string& appId, const std::string& channel) = 0;
    /// The session ends (the game closes).
    virtual void OnSessionEnd() = 0;
    /// The SDK's id of this device.
    virtual std::string DeviceId() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void SetAccount(const std::string& accountId, AccountType type) = 0;
    virtual void SetAccountGameServer(const std::string& server) = 0;
    virtual void SetAccountLevel(int level) = 0;

    virtual void OnMissionBegin(const std::string& missionId) = 0;
    virtual void OnMissionCompleted(const std::string& missionId) = 0;
    virtual void OnMissionFailed(const std::string& missionId, const std::string& cause) = 0;
    /// A custom event with parameters (an object).
    virtual void OnEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object()) = 0;

    /// The SDK in use; a LocalGameAnalyticsSdk unless replaced.
    static GameAnalyticsSdk& Instance();
    static void SetInstance(std::unique_ptr<GameAnalyticsSdk> sdk);
};

/// Records every call (sdk "game_analytics"); the device id is the device's advertising id without dashes.
class LocalGameAnalyticsSdk final : public GameAnalyticsSdk {
public:
    void Init(const std::string& appId, const std::string& channel) override;
    void OnSessionEnd() override;
    std::string DeviceId() override;
    bool IsInitialized() const override { return mInitialized; }
    void SetAccount(const std::string& accountId, AccountType type) override;
    void SetAccountGameServer(const std::string& server) override;
    void SetAccountLevel(int level) override;
    void OnMissionBegin(const std::string& missionId) override;
    void OnMissionCompleted(const std::string& missionId) override;
    void OnMissionFailed(const std::string& missionId, const std::string& cause) override;
    void OnEvent(const std::string& name, const nlohmann::json& parameters) override;

private:
    bool mInitialized = false;
    std::string mAccount;
};

}  // namespace engine::sdk
