// Ending a behaviour's event subscriptions.
#include "platform/EventSubscriptions.h"

namespace engine {

void EventSubscriptions::Keep(const std::string& name, uint64_t id) {
    if (id != 0) mHandlers.push_back(Held{name, id});
}

void EventSubscriptions::Clear() {
    for (const Held& h : mHandlers) EventBus::RemoveById(h.name, h.id);
    mHandlers.clear();
}

}  // namespace engine
