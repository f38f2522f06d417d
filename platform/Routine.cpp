// The routine runner: one pass per frame over the live routines, innermost nested routine first.
#include "platform/Routine.h"

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine {

namespace {
struct Entry {
    uint64_t id;
    Ref<Behaviour> host;
    const Behaviour* hostPtr;
    Routine::Handle top;
};
std::vector<Entry> gEntries;
uint64_t gNextId = 1;
bool gTicking = false;
uint64_t gCurrentId = 0;   // the routine being resumed now
bool gStopCurrent = false;  // it asked to be stopped while running

bool WaitOver(Routine::promise_type& p) {
    switch (p.wait) {
        case Routine::WaitKind::None: return true;
        case Routine::WaitKind::NextFrame: return true;
        case Routine::WaitKind::GameTime: return Time::timeNs() >= p.until;
        case Routine::WaitKind::RealTime: return Time::realtimeNs() >= p.until;
        case Routine::WaitKind::Predicate: return !p.predicate || p.predicate();
        case Routine::WaitKind::Async: return !p.op || p.op->isDone();
    }
    return true;
}

Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

// Resumes the innermost routine; when it ends, its parent continues in the same step.
// Returns true when the whole chain has finished.
bool Step(Routine::Handle top) {
    Routine::Handle leaf = Leaf(top);
    if (!WaitOver(leaf.promise())) return false;
    for (;;) {
        auto& p = leaf.promise();
        p.wait = Routine::WaitKind::None;
        p.predicate = nullptr;
        p.op.reset();
        leaf.resume();
        if (!leaf.done()) {
            // It may have started a nested routine that already waits.
            return false;
        }
        if (leaf == top) return true;
        // Find the parent and detach the finished child.
        Routine::Handle parent = top;
        while (parent.promise().child != leaf) parent = parent.promise().child;
        parent.promise().child = {};
        leaf.destroy();
        leaf = parent;
    }
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

bool Routine::Awaiter::await_suspend(Handle parent) {
    if (!child) return false;
    child.resume();
    if (child.done()) {
        child.destroy();
        child = {};
        return false;  // finished at once: the parent goes on without waiting
    }
    parent.promise().child = child;
    parent.promise().wait = WaitKind::None;
    return true;
}

detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {Routine::WaitKind::GameTime, Time::timeNs() + Time::ToNs(seconds), nullptr, nullptr};
}
detail::WaitAwaiter WaitForRealSeconds(float seconds) {
    return {Routine::WaitKind::RealTime, Time::realtimeNs() + Time::ToNs(seconds), nullptr, nullptr};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {Routine::WaitKind::Predicate, 0, std::move(predicate), nullptr};
}
detail::WaitAwaiter NextFrame() { return {Routine::WaitKind::NextFrame, 0, nullptr, nullptr}; }
detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
    return {Routine::WaitKind::Async, 0, nullptr, std::move(op)};
}

RoutineHandle RoutineRunner::Start(Behaviour* host, Routine routine) {
    if (!host || !routine.Valid()) return {};
    Routine::Handle h = routine.Release();
    // The first step runs now, as the caller expects state set before the first wait.
    h.promise().wait = Routine::WaitKind::None;
    if (Step(h)) {
        h.destroy();
        return {};
    }
    const uint64_t id = gNextId++;
    gEntries.push_back(Entry{id, Ref<Behaviour>(host), host, h});
    return RoutineHandle{id};
}

void RoutineRunner::Stop(RoutineHandle rh) {
    if (!rh) return;
    for (auto& e : gEntries) {
        if (e.id == rh.id && e.top) {
            if (e.id == gCurrentId) {
                gStopCurrent = true;
                continue;
            }
            e.top.destroy();
            e.top = {};
        }
    }
}

void RoutineRunner::StopAllOf(const Behaviour* host) {
    for (auto& e : gEntries) {
        if (e.hostPtr == host && e.top) {
            if (e.id == gCurrentId) {
                gStopCurrent = true;
                continue;
            }
            e.top.destroy();
            e.top = {};
        }
    }
}

bool RoutineRunner::IsRunning(RoutineHandle rh) {
    if (!rh) return false;
    for (const auto& e : gEntries)
        if (e.id == rh.id) return static_cast<bool>(e.top);
    return false;
}

void RoutineRunner::Tick() {
    gTicking = true;
    const size_t n = gEntries.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        if (!gEntries[i].top) continue;
        Behaviour* host = gEntries[i].host.Get();
        if (!host) {
            gEntries[i].top.destroy();
            gEntries[i].top = {};
            continue;
        }
        Routine::Handle h = gEntries[i].top;
        gCurrentId = gEntries[i].id;
        gStopCurrent = false;
        const bool finished = Step(h);
        gCurrentId = 0;
        if (finished || gStopCurrent) {
            // Entries may have been added (vector moved) or this one stopped during the step.
            if (gEntries[i].top == h) {
                h.destroy();
                gEntries[i].top = {};
            }
        }
    }
    gTicking = false;
    gEntries.erase(std::remove_if(gEntries.begin(), gEntries.end(), [](const Entry& e) { return !e.top; }), gEntries.end());
}

size_t RoutineRunner::Count() {
    size_t c = 0;
    for (const auto& e : gEntries)
        if (e.top) ++c;
    return c;
}

void RoutineRunner::Clear() {
    for (auto& e : gEntries)
        if (e.top) e.top.destroy();
    gEntries.clear();
}

}  // namespace engine
