// The attribution SDK, of which the game reads the advertising device id; with its local stand-in.
#pragma once

#include <memory>
#include <string>

namespace engine::sdk {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    /// The SDK's advertising device id (the ad-mediation user id); empty while unknown.
    virtual std::string GetAdid() = 0;

    /// The SDK in use; a LocalAttributionSdk unless replaced.
    static AttributionSdk& Instance();
    static void SetInstance(std::unique_ptr<AttributionSdk> sdk);
};

/// Records every call (sdk "attribution"); its id is the device's advertising id.
class LocalAttributionSdk final : public AttributionSdk {
public:
    std::string GetAdid() override;
};

}  // namespace engine::sdk
