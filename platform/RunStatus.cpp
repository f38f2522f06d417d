// The run's failures.
#include "platform/RunStatus.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

std::vector<std::string>& RunStatus::List() {
    // Built on first call, so a failure recorded during static initialisation still finds a
    // constructed list.
    static std::vector<std::string> list;
    return list;
}

void RunStatus::Fail(const std::string& what) {
    List().push_back(what);
    Log::Error("the run cannot do what it was asked: {}", what);
    // With a window the game keeps running; the recorded failure still makes Failed() true.
    if (Engine::IsHeadless()) Engine::Quit();
}

}  // namespace engine
