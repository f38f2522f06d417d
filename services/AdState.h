// States of one kind of advertisement, and the screens of the policy.
#pragma once

#include <string>

namespace tolvane {

enum class AdState : int {
    Nil = 0,      // nothing requested (also reported while forced ads are off)
    Request = 1,  // load requested, waiting for the SDK
    Loaded = 2,   // ready to be shown
    Shown = 3,    // shown (interstitial) or reward granted (rewarded video)
    Hide = 4,     // not used by the provider
    Failure = 5,  // loading or showing failed
    Close = 6,    // closed by the user
};

/// The member's name ("Loaded").
std::string ToString(AdState s);

enum class UIEnum : int { Splash = 0, Start = 1, Level = 2, Battle = 3, Failure = 4, Vectory = 5, Store = 6 };

}  // namespace tolvane
