// The social-network SDK: initialisation, app activation and app events; with its local stand-in.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::sdk {

class SocialSdk {
public:
    using InitHandler = std::function<void()>;
    /// Receives true when the game is shown again, false when the SDK covers it.
    using VisibilityHandler = std::function<void(bool isGameShown)>;

    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts the SDK; `onInitialized` runs on a later frame once it is ready.
    virtual void Init(InitHandler onInitialized, VisibilityHandler onVisibility) = 0;
    /// Marks the app as opened (a session of the app starts).
    virtual void ActivateApp() = 0;
    /// An app event with an optional value to sum and parameters (an object).
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                             const nlohmann::json& parameters = nlohmann::json::object()) = 0;

    /// The SDK in use; a LocalSocialSdk unless replaced.
    static SocialSdk& Instance();
    static void SetInstance(std::unique_ptr<SocialSdk> sdk);
};

/// Records every call (SdkRecorder, sdk "social") and answers Init on the next frame.
class LocalSocialSdk final : public SocialSdk {
public:
    bool IsInitialized() const override { return mInitialized; }
    void Init(InitHandler onInitialized, VisibilityHandler onVisibility) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const nlohmann::json& parameters) override;
    /// The SDK covers the game (false) or gives it back (true): the visibility handler hears of it.
    void SetGameShown(bool shown);

private:
    bool mInitialized = false;
    VisibilityHandler mVisibility;
    // A pending answer skips an instance that was replaced in the meantime.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace engine::sdk
