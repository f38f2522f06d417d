// Held by whoever asks for a rewarded video: the reward reaches it at most once, and never after it is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tolvane {

/// The reward callback: (success, label, amount).
using RewardCallback = std::function<void(bool success, const std::string& lbl, int amount)>;

/// A member of the caller. Bind wraps the caller's handler: the wrapped callback runs the handler at
/// most once, and not at all once the token was destroyed (with its caller) or revoked (the caller
/// gave up waiting). A copied caller starts with a fresh token.
class RewardedAdToken {
public:
    RewardedAdToken() = default;
    RewardedAdToken(const RewardedAdToken&) {}
    RewardedAdToken& operator=(const RewardedAdToken&) {
        Revoke();
        return *this;
    }

    RewardCallback Bind(RewardCallback handler) const;
    /// Every callback bound so far does nothing from now on.
    void Revoke() { mAlive = std::make_shared<int>(0); }

private:
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace tolvane
