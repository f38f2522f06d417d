// The by-name door of the advertisement providers, and the state names.
#include "services/AdProvider.h"

#include "platform/Log.h"

namespace tolvane {

std::string ToString(AdState s) {
    switch (s) {
        case AdState::Nil: return "Nil";
        case AdState::Request: return "Request";
        case AdState::Loaded: return "Loaded";
        case AdState::Shown: return "Shown";
        case AdState::Hide: return "Hide";
        case AdState::Failure: return "Failure";
        case AdState::Close: return "Close";
    }
    // Reached only by a number outside the enumerators, for instance one cast from an int: 9 gives
    // "9".
    return std::to_string(static_cast<int>(s));
}

bool AdProvider::InvokeEvent(const std::string& funcName, const std::vector<std::string>& strArgs) {
    // Looked up with find, because operator[] would insert an empty handler for an unknown name,
    // and calling that would throw.
    auto it = mInvokable.find(funcName);
    if (it == mInvokable.end()) {
        engine::Log::Error("AdProvider InvokeEvent: no handler named \"{}\"", funcName);
        return false;
    }
    // The handler checks its own arguments: false means they did not fit, and the caller gets the
    // same false as for an unknown name.
    if (!it->second(strArgs)) {
        engine::Log::Error("AdProvider InvokeEvent: arguments do not fit {} ({} given)", funcName, strArgs.size());
        return false;
    }
    return true;
}

}  // namespace tolvane
