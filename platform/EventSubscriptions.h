// A behaviour's event subscriptions, held in one object that ends them all.
#pragma once

#include "platform/EventBus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// The handlers one object registered on the event bus. Each Listen marks the event's name permanent
/// (so a scene load does not wipe the registration of an object that outlives it, or of one created
/// while the scene loads) and registers the handler; Clear() or the destructor removes exactly these
/// handlers, quietly skipping any a clean-up already took.
///
/// A copy starts with no subscriptions: an instantiated copy of a behaviour subscribes for itself.
class EventSubscriptions {
public:
    EventSubscriptions() = default;
    EventSubscriptions(const EventSubscriptions&) {}
    EventSubscriptions& operator=(const EventSubscriptions&) { return *this; }
    ~EventSubscriptions() { Clear(); }

    /// receiver->fn is called on every broadcast of the event until Clear().
    template <class... A, class C, class... B>
    void Listen(const Event<A...>& event, C* receiver, void (C::*fn)(B...)) {
        EventBus::CheckListener<Event<A...>, B...>();
        EventBus::MarkAsPermanent(event.name());
        Keep(event.name(), EventBus::AddMember<C, B...>(event.name(), receiver, fn));
    }
    /// fn is called on every broadcast of the event until Clear().
    template <class... A>
    void Listen(const Event<A...>& event, std::type_identity_t<std::function<void(A...)>> fn) {
        EventBus::MarkAsPermanent(event.name());
        Keep(event.name(), EventBus::AddFree<A...>(event.name(), this, EventBus::KeyOf(0), std::move(fn)));
    }

    /// Removes every handler registered through this object.
    void Clear();
    /// Handlers registered through this object and not cleared (some may have gone with a clean-up).
    size_t size() const { return mHandlers.size(); }

private:
    struct Held {
        std::string name;
        uint64_t id;
    };
    void Keep(const std::string& name, uint64_t id);

    std::vector<Held> mHandlers;
};

}  // namespace engine
