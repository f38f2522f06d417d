// Routines: C++20 coroutines hosted by a behaviour, resumed once per frame by the engine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;

/// Something that completes over later frames (a background scene or resource load, a request).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    /// 0..1.
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
};

/// The coroutine type of a routine. Write `Routine Foo() { co_await WaitForSeconds(1); ... }`.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, GameTime, RealTime, Predicate, Async, NextFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        int64_t until = 0;  // nanoseconds on the clock of the wait (Time::timeNs or realtimeNs)
        std::function<bool()> predicate;
        std::shared_ptr<AsyncOperation> op;
        Handle child;  // a nested routine this one waits for

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (mHandle) mHandle.destroy();
            mHandle = o.mHandle;
            o.mHandle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (mHandle) mHandle.destroy();
    }
    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(mHandle); }

    /// Awaiting a routine runs it at once up to its first wait; the awaiting one resumes when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    Handle mHandle;
};

/// Handle of a running routine; none when default-made.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    Routine::WaitKind kind;
    int64_t until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        p.until = until;
        p.predicate = std::move(predicate);
        p.op = std::move(op);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes after `seconds` of game time (frozen while the time scale is 0).
detail::WaitAwaiter WaitForSeconds(float seconds);
/// Resumes after `seconds` of real time.
detail::WaitAwaiter WaitForRealSeconds(float seconds);
/// Resumes on the first frame the predicate holds (checked once per frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
/// Resumes on the next frame.
detail::WaitAwaiter NextFrame();
/// Resumes once the operation is done.
detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op);

/// Runs every routine once per frame. Engine-owned.
class RoutineRunner {
public:
    /// Runs the routine at once up to its first wait; returns none if it already ended.
    static RoutineHandle Start(Behaviour* host, Routine routine);
    /// Stops a routine; a none or finished handle is ignored.
    static void Stop(RoutineHandle h);
    static void StopAllOf(const Behaviour* host);
    static bool IsRunning(RoutineHandle h);
    /// One frame's step: resumes every routine whose wait is over.
    static void Tick();
    static size_t Count();
    static void Clear();
};

}  // namespace engine
