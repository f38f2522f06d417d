// The event bus: typed publish and subscribe. Events declared as `Event<...>` are checked at compile
// time; string-keyed callers are checked at run time (a mismatch is an error line, never a silent call).
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

std::string DemangledName(const std::type_info& t);

/// Readable name of an event argument type, used in signature errors.
template <class T>
struct EventArgName {
    static std::string Get();
};

class EventBus {
public:
    // --- Typed events: a listener or broadcast that does not fit the event's arguments fails to compile.

    /// Registers receiver->fn for the event. The function takes the event's arguments (by value or
    /// const reference). Prefer an EventSubscriptions member, which also ends the registration.
    template <class... A, class C, class... B>
    static bool AddListener(const Event<A...>& event, C* receiver, void (C::*fn)(B...)) {
        CheckListener<Event<A...>, B...>();
        return AddMember<C, B...>(event.name(), receiver, fn) != 0;
    }
    /// Registers a free handler; `receiver` and `tag` identify it for removal.
    template <class... A>
    static bool AddListener(const Event<A...>& event, const void* receiver, int tag, std::type_identity_t<std::function<void(A...)>> fn) {
        return AddFree<A...>(event.name(), receiver, KeyOf(tag), std::move(fn)) != 0;
    }
    template <class... A, class C, class... B>
    static bool RemoveListener(const Event<A...>& event, C* receiver, void (C::*fn)(B...)) {
        CheckListener<Event<A...>, B...>();
        return Remove(event.name(), Signature<A...>(), SignatureText<A...>(), receiver, KeyOf(fn));
    }
    template <class... A>
    static bool RemoveListener(const Event<A...>& event, const void* receiver, int tag) {
        return Remove(event.name(), Signature<A...>(), SignatureText<A...>(), receiver, KeyOf(tag));
    }
    /// Calls every handler of the event, in registration order, before returning. The arguments
    /// convert to the event's argument types as in a function call.
    template <class... A, class... B>
    static void Broadcast(const Event<A...>& event, B&&... args) {
        static_assert(sizeof...(A) == sizeof...(B), "event broadcast: the number of arguments does not match the event");
        if constexpr (sizeof...(A) == sizeof...(B)) {
            constexpr bool kConverts = (std::is_convertible_v<B&&, A> && ...);
            static_assert(kConverts, "event broadcast: an argument does not convert to the event's argument type");
            if constexpr (kConverts) Dispatch<A...>(event.name(), static_cast<A>(std::forward<B>(args))...);
        }
    }

    // --- String-keyed events: checked at run time against the name's registered signature.

    /// Registers receiver->fn under an event name. Refused (error line, false) when the name's
    /// handlers have another signature.
    template <class C, class... A>
    static bool AddListener(const std::string& name, C* receiver, void (C::*fn)(A...)) {
        return AddMember<C, A...>(name, receiver, fn) != 0;
    }
    /// Registers a free handler; `receiver` and `tag` identify it for removal.
    template <class... A>
    static bool AddListener(const std::string& name, const void* receiver, int tag, std::function<void(A...)> fn) {
        static_assert((std::is_same_v<A, std::decay_t<A>> && ...), "free handlers take their arguments by value");
        return AddFree<A...>(name, receiver, KeyOf(tag), std::move(fn)) != 0;
    }

    /// Removes a handler (same receiver and function). An unknown name, an empty entry or another
    /// signature is an error line.
    template <class C, class... A>
    static bool RemoveListener(const std::string& name, C* receiver, void (C::*fn)(A...)) {
        return Remove(name, Signature<std::decay_t<A>...>(), SignatureText<std::decay_t<A>...>(), receiver, KeyOf(fn));
    }
    template <class... A>
    static bool RemoveListener(const std::string& name, const void* receiver, int tag) {
        return Remove(name, Signature<A...>(), SignatureText<A...>(), receiver, KeyOf(tag));
    }

    /// Calls every handler of the name, in registration order, before returning. Nothing happens
    /// when none is registered; another signature than the handlers' is an error line.
    /// Argument types are taken as given: pass int64_t explicitly where the event carries int64.
    template <class... A>
    static void Broadcast(const std::string& name, const A&... args) {
        Dispatch<std::decay_t<A>...>(name, args...);
    }

    /// Keeps the name's handlers through every later clean-up.
    static void MarkAsPermanent(const std::string& name);
    static bool IsPermanent(const std::string& name);
    /// Removes every name that is not permanent, with its handlers (run on every scene load).
    static void Cleanup();
    /// Live handlers under a name.
    static size_t ListenerCount(const std::string& name);
    /// Tests: forget every handler and permanent name.
    static void Reset();

private:
    friend class EventSubscriptions;
    using FnKey = std::array<unsigned char, 24>;
    struct Handler {
        const void* receiver;
        FnKey key;
        std::shared_ptr<void> call;
        uint64_t id;  // unique for the process: a subscription ends exactly its own handler
        bool removed = false;
    };
    struct Entry {
        std::type_index signature = typeid(void);
        std::string signatureText;
        std::vector<Handler> handlers;
        int depth = 0;
    };

    /// A typed listener takes exactly the event's arguments, each by value or const reference.
    template <class E, class... B>
    static constexpr void CheckListener() {
        CheckListenerOf<B...>(static_cast<const E*>(nullptr));
    }
    template <class... B, class... A>
    static constexpr void CheckListenerOf(const Event<A...>*) {
        static_assert(sizeof...(A) == sizeof...(B), "event listener: the number of parameters does not match the event");
        if constexpr (sizeof...(A) == sizeof...(B))
            static_assert(((std::is_same_v<std::decay_t<B>, A> && (std::is_same_v<B, A> || std::is_same_v<B, const A&>)) && ...),
                          "event listener: a parameter does not match the event's argument type");
    }

    template <class C, class... A>
    static uint64_t AddMember(const std::string& name, C* receiver, void (C::*fn)(A...)) {
        auto call = std::make_shared<std::function<void(std::decay_t<A>...)>>([receiver, fn](std::decay_t<A>... a) { (receiver->*fn)(a...); });
        return Add(name, Signature<std::decay_t<A>...>(), SignatureText<std::decay_t<A>...>(), receiver, KeyOf(fn), std::move(call));
    }
    template <class... A>
    static uint64_t AddFree(const std::string& name, const void* receiver, FnKey key, std::function<void(A...)> fn) {
        auto call = std::make_shared<std::function<void(A...)>>(std::move(fn));
        return Add(name, Signature<A...>(), SignatureText<A...>(), receiver, key, std::move(call));
    }

    template <class... A>
    static void Dispatch(const std::string& name, const A&... args) {
        Entry* e = Find(name);
        if (!e) return;
        using Fn = std::function<void(A...)>;
        if (e->signature != Signature<A...>()) {
            SignatureError("broadcast", name, SignatureText<A...>(), e->signatureText);
            return;
        }
        ++e->depth;
        const size_t n = e->handlers.size();  // handlers added meanwhile wait for the next broadcast
        for (size_t i = 0; i < n; ++i) {
            if (e->handlers[i].removed) continue;
            void* call = e->handlers[i].call.get();  // kept alive: removal only marks while depth > 0
            (*static_cast<Fn*>(call))(args...);
        }
        --e->depth;
        if (e->depth == 0) Compact(name);
    }

    template <class... A>
    static std::type_index Signature() {
        return typeid(void (*)(A...));
    }
    template <class... A>
    static std::string SignatureText() {
        std::string s = "(";
        bool first = true;
        ((s += (first ? "" : ", ") + EventArgName<A>::Get(), first = false), ...);
        return s + ")";
    }
    template <class F>
    static FnKey KeyOf(const F& f) {
        static_assert(sizeof(F) <= sizeof(FnKey));
        FnKey k{};
        std::memcpy(k.data(), &f, sizeof(F));
        return k;
    }

    /// The new handler's id, or 0 when it was refused.
    static uint64_t Add(const std::string& name, std::type_index sig, std::string sigText, const void* receiver, FnKey key, std::shared_ptr<void> call);
    /// Ends one handler by id; quietly false when it is already gone (a scene-load clean-up took it).
    static bool RemoveById(const std::string& name, uint64_t id);
    static bool Remove(const std::string& name, std::type_index sig, const std::string& sigText, const void* receiver, FnKey key);
    static Entry* Find(const std::string& name);
    static void Compact(const std::string& name);
    static void SignatureError(const char* what, const std::string& name, const std::string& given, const std::string& registered);
    static void EnsureWatcher();
};

template <class T>
std::string EventArgName<T>::Get() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, int32_t>) return "int32";
    else if constexpr (std::is_same_v<T, int64_t>) return "int64";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, Vector3>) return "position";
    else if constexpr (std::is_same_v<T, Vector2>) return "vector2";
    else return DemangledName(typeid(T));
}

}  // namespace engine
