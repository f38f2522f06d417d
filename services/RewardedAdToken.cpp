// One-shot reward callbacks that die with their caller.
#include "services/RewardedAdToken.h"

namespace tolvane {

RewardCallback RewardedAdToken::Bind(RewardCallback handler) const {
    std::weak_ptr<int> alive = mAlive;
    auto fired = std::make_shared<bool>(false);
    return [alive, fired, handler = std::move(handler)](bool success, const std::string& lbl, int amount) {
        if (*fired || alive.expired() || !handler) return;
        *fired = true;
        handler(success, lbl, amount);
    };
}

}  // namespace tolvane
