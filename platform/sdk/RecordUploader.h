// Sends the SDK stand-ins' records to the reporting server, when one is configured.
#pragma once

#include <cstddef>
#include <string>

namespace engine::sdk {

/// A persistent queue ("analytics_outbox.jsonl" in the state folder, one record a line) that the
/// recorder appends to while a server is set (setting server_url), and a frame step that sends it
/// in batches as POST "<server>/records". A batch leaves the queue only when the server answers
/// "OK"; a failure waits longer before the next try (2 s doubling to a minute). Each record carries
/// its record id, so a batch sent again after a lost answer is stored once. The queue keeps at most
/// kMaxQueuedBytes: beyond that the oldest records go, with one warning.
class RecordUploader {
public:
    static constexpr const char* kFileName = "analytics_outbox.jsonl";
    static constexpr std::size_t kMaxBatchRecords = 50;
    static constexpr std::size_t kMaxBatchBytes = 48 * 1024;
    static constexpr std::size_t kMaxQueuedBytes = 2u << 20;
    /// Longest record queued; a longer one (a huge parameter) is not sent.
    static constexpr std::size_t kMaxRecordBytes = 4096;

    /// Queues one record line (JSON, no line end) when a server is configured.
    static void Enqueue(const std::string& line);
    /// Sends the next batch when none is in flight and the wait after a failure is over (the
    /// frame step; added on the first Enqueue).
    static void Step();
    /// Sends the whole queue now, waiting at most `seconds` (the game's end); true when it is empty.
    static bool Flush(double seconds);
    /// Records waiting in the queue.
    static std::size_t QueuedCount();
    static std::string FilePath();
    /// Tests: forget the in-flight batch and the wait (the queue file stays).
    static void ResetForTests();
};

}  // namespace engine::sdk
