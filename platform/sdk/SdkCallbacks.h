// Delivery of SDK answers on the main thread: a callback posted now runs at the start of the next frame.
#pragma once

#include <cstddef>
#include <functional>

namespace engine::sdk {

/// The SDK stand-ins answer asynchronously like the services they stand for: an answer is posted
/// here and run in the Timers phase of the next frame, so a caller never sees its callback run inside
/// its own call.
class SdkCallbacks {
public:
    /// Runs the callback at the start of the next frame (main thread).
    static void Post(std::function<void()> callback);
    /// Callbacks posted and not yet run.
    static size_t Pending();
    /// Tests: drops every pending callback.
    static void Clear();
};

}  // namespace engine::sdk
