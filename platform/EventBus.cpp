// Event bus tables and its scene watcher.
#include "platform/EventBus.h"

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
// The tables live for the whole process (never destroyed), so a subscription held in static
// storage may still end itself at exit.
std::unordered_set<std::string>& Permanent() {
    static auto* p = new std::unordered_set<std::string>;
    return *p;
}
int gWatcherCallback = 0;
uint64_t gLastHandlerId = 0;
}  // namespace

// The demangler allocates its result with malloc, hence free below, which also accepts null. If
// demangling fails, the raw type name is returned.
std::string DemangledName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : t.name();
    std::free(d);
    return s;
}

namespace {
// Nodes of an unordered_map keep their address, so an entry stays put while it is being broadcast
// (clean-up and compaction skip entries in the middle of a broadcast).
template <class E>
std::unordered_map<std::string, E>& Table() {
    // Entry is private to EventBus, so this free function receives it as a template parameter
    // instead of naming it.
    static auto* t = new std::unordered_map<std::string, E>;
    return *t;
}
}  // namespace

EventBus::Entry* EventBus::Find(const std::string& name) {
    auto& t = Table<Entry>();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

void EventBus::EnsureWatcher() {
    // The clean-up runs from the scene manager's loaded notification, once per scene load.
    if (gWatcherCallback == 0) gWatcherCallback = SceneManager::AddSceneLoaded([](const Scene&) { EventBus::Cleanup(); });
}

// The first handler under a name fixes its signature, and later ones must match or get 0.
// Duplicates are not looked for: the same receiver and function added twice is called twice.
uint64_t EventBus::Add(const std::string& name, std::type_index sig, std::string sigText, const void* receiver, FnKey key, std::shared_ptr<void> call) {
    EnsureWatcher();
    auto& t = Table<Entry>();
    auto it = t.find(name);
    if (it == t.end()) {
        Entry e;
        e.signature = sig;
        e.signatureText = std::move(sigText);
        it = t.emplace(name, std::move(e)).first;
    } else if (it->second.signature != sig) {
        SignatureError("listener", name, sigText, it->second.signatureText);
        return 0;
    }
    // The counter is raised before use, so ids start at 1 and 0 can mean refused.
    const uint64_t id = ++gLastHandlerId;
    // This may reallocate the vector in the middle of a broadcast. Dispatch copes because it
    // indexes afresh on each turn and calls through the heap object, which does not move.
    it->second.handlers.push_back(Handler{receiver, key, std::move(call), id, false});
    return id;
}

bool EventBus::RemoveById(const std::string& name, uint64_t id) {
    Entry* e = Find(name);
    if (!e) return false;
    for (auto& h : e->handlers)
        if (!h.removed && h.id == id) {
            // Only a mark, as a running Dispatch may be walking this vector by index. At depth 0
            // nothing is, so the entry is compacted at once. Compact may erase the entry itself,
            // so neither e nor h may be touched after it.
            h.removed = true;
            if (e->depth == 0) Compact(name);
            return true;
        }
    return false;
}

bool EventBus::Remove(const std::string& name, std::type_index sig, const std::string& sigText, const void* receiver, FnKey key) {
    auto& t = Table<Entry>();
    auto it = t.find(name);
    if (it == t.end()) {
        Log::Error("event bus: removing a listener of '{}', which has no listeners", name);
        return false;
    }
    Entry& e = it->second;
    if (e.signature != sig) {
        SignatureError("removal", name, sigText, e.signatureText);
        return false;
    }
    // Takes the first live match only, so a listener registered twice needs two removals.
    for (auto& h : e.handlers)
        if (!h.removed && h.receiver == receiver && h.key == key) {
            h.removed = true;
            if (e.depth == 0) Compact(name);
            return true;
        }
    Log::Error("event bus: removing a listener of '{}' that was not registered", name);
    return false;
}

void EventBus::Compact(const std::string& name) {
    auto& t = Table<Entry>();
    auto it = t.find(name);
    // Broadcasts of one name can nest: when an inner one ends, depth falls from 2 to 1 and the
    // marked handlers stay until the outer one brings it to 0.
    if (it == t.end() || it->second.depth > 0) return;
    auto& hs = it->second.handlers;
    std::erase_if(hs, [](const Handler& h) { return h.removed; });
    // The signature goes with the entry, so the next Add under this name may set a different one.
    if (hs.empty()) t.erase(it);  // an entry without handlers leaves the table
}

void EventBus::SignatureError(const char* what, const std::string& name, const std::string& given, const std::string& registered) {
    Log::Error("event bus: {} for '{}' has the signature {} but its listeners take {}", what, name, given, registered);
}

// Stores just the name, so it can be marked before it has listeners, and the mark outlives an
// entry that Compact erases.
void EventBus::MarkAsPermanent(const std::string& name) { Permanent().insert(name); }

bool EventBus::IsPermanent(const std::string& name) { return Permanent().count(name) > 0; }

void EventBus::Cleanup() {
    auto& t = Table<Entry>();
    for (auto it = t.begin(); it != t.end();) {
        // An entry in mid-broadcast is skipped because Dispatch still holds a pointer to it and
        // lowers its depth afterwards.
        if (!Permanent().count(it->first) && it->second.depth == 0)
            it = t.erase(it);
        else
            ++it;
    }
}

size_t EventBus::ListenerCount(const std::string& name) {
    const Entry* e = Find(name);
    if (!e) return 0;
    // Handlers removed during a broadcast are still in the vector, so its size would count too
    // many.
    return static_cast<size_t>(std::count_if(e->handlers.begin(), e->handlers.end(), [](const Handler& h) { return !h.removed; }));
}

// Call it outside any broadcast, since it drops entries whatever their depth. The id counter keeps
// running, so an id from before the reset cannot match a new handler.
void EventBus::Reset() {
    Table<Entry>().clear();
    Permanent().clear();
}

}  // namespace engine
