// Back key dispatch.
#include "platform/input/BackKey.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int id;
    BackKey::Handler fn;
};
std::vector<Entry>& Handlers() {
    static std::vector<Entry> list;
    return list;
}
int gNextId = 1;
}  // namespace

int BackKey::Add(Handler handler) {
    Handlers().push_back({gNextId, std::move(handler)});
    return gNextId++;
}

void BackKey::Remove(int id) { std::erase_if(Handlers(), [id](const Entry& e) { return e.id == id; }); }

bool BackKey::Dispatch() {
    if (!Input::backPressed()) return false;
    // A copy: a handler may add or remove handlers (open or close a panel).
    const std::vector<Entry> list = Handlers();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->fn && it->fn()) return true;
    return false;
}

void BackKey::Clear() { Handlers().clear(); }

}  // namespace engine
