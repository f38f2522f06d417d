// The outbox of analytics records and its batches.
#include "platform/sdk/RecordUploader.h"

#include "platform/Engine.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/WebRequest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace engine::sdk {

namespace {

// Keeps analytics records in a file until the server confirms them. Enqueue appends lines to the
// end, and Step, run each frame, posts the first lines as one batch and removes them after a good
// answer. The batch is remembered only as a count of lines, so nothing may be removed from the
// front of the file while a request is in flight. Failures set a growing wait that Step respects;
// Flush skips the current wait and drives Step in a blocking loop.
struct State {
    std::shared_ptr<WebRequest> inFlight;
    std::size_t inFlightLines = 0;
    // Steady-clock time before which Step sends nothing; above 0 it also tells Flush that an
    // attempt has failed.
    double nextTry = 0;
    double wait = 0;
    int hook = 0;
    bool warnedFull = false;
};

State& S() {
    static State s;
    return s;
}

std::string Server() {
    // Trailing slashes are cut so that adding "/records" gives exactly one; a value of only
    // slashes counts as no server.
    std::string url = Settings::Get("server_url");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// A steady clock ignores changes to the system time and keeps moving while Flush blocks the frame
// loop.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> ReadLines() {
    std::vector<std::string> lines;
    const auto text = FileBytes::ReadText(RecordUploader::FilePath(), RecordUploader::kMaxQueuedBytes * 2);
    if (!text) return lines;
    std::size_t pos = 0;
    while (pos < text->size()) {
        std::size_t nl = text->find('\n', pos);
        if (nl == std::string::npos) break;  // a line cut by a crash mid-append is not a record
        if (nl > pos) lines.push_back(text->substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

// Replaces the queue with `lines`, written whole to a temporary file and renamed over it.
bool WriteLines(const std::vector<std::string>& lines, std::size_t from) {
    const std::string path = RecordUploader::FilePath(), tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // With from equal to the number of lines, this writes an empty queue.
        for (std::size_t i = from; i < lines.size(); ++i) out << lines[i] << '\n';
        out.flush();
        if (!out) {
            std::error_code ec;
            // The real queue has not been touched yet, so a failed write loses no records.
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

void Failed(const std::string& why) {
    State& s = S();
    // Successive failures wait 2, 4, 8, 16, 32 and then 60 seconds, until a success sets the wait
    // back to 0.
    s.wait = s.wait <= 0 ? 2.0 : std::min(60.0, s.wait * 2);
    s.nextTry = Now() + s.wait;
    Log::Warning("analytics: {} records not sent ({}); next try in {:.0f} s", s.inFlightLines, why, s.wait);
}

}  // namespace

std::string RecordUploader::FilePath() { return (std::filesystem::path(Paths::StateDir()) / kFileName).string(); }

void RecordUploader::Enqueue(const std::string& line) {
    if (line.size() > kMaxRecordBytes || Server().empty()) return;
    State& s = S();
    if (s.hook == 0) s.hook = Engine::AddFrameHook(FramePhase::Timers, [] { RecordUploader::Step(); });
    Paths::EnsureDir(Paths::StateDir());
    const std::string path = FilePath();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The 1 is the line end. Trimming during a request would shift the lines, and the completion
    // handler would then remove records that were never sent. A missing file sets ec and skips the
    // trim.
    if (!ec && size + line.size() + 1 > kMaxQueuedBytes && !s.inFlight) {
        // Full: the oldest quarter goes (a batch in flight is left alone; the next append trims).
        auto lines = ReadLines();
        // Whole lines go until at least 524288 bytes are freed: with 1000-byte records, 1001 with
        // the line end, that is 524 records.
        std::size_t drop = 0, bytes = 0;
        while (drop < lines.size() && bytes < kMaxQueuedBytes / 4) bytes += lines[drop++].size() + 1;
        if (!s.warnedFull) {
            s.warnedFull = true;
            Log::Warning("analytics: the queue for the server is full; the oldest {} records are dropped", drop);
        }
        WriteLines(lines, drop);
    }
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line << '\n';
}

void RecordUploader::Step() {
    State& s = S();
    if (s.inFlight || Now() < s.nextTry) return;
    const std::string server = Server();
    if (server.empty()) return;
    const auto lines = ReadLines();
    if (lines.empty()) return;
    std::string body;
    // Counts the lines taken: at most 50, and at most 49152 bytes with line ends. Records of 1023
    // bytes therefore stop at 48.
    std::size_t n = 0;
    while (n < lines.size() && n < kMaxBatchRecords && body.size() + lines[n].size() + 1 <= kMaxBatchBytes) body += lines[n++] + "\n";
    if (n == 0) {
        // A line too long to send: it leaves the queue, or it would block the rest for ever.
        WriteLines(lines, 1);
        return;
    }
    // Set before Send, because the completion handler needs it to know how many lines to remove.
    s.inFlightLines = n;
    s.inFlight = WebRequest::Post(server + "/records", std::move(body), "application/x-ndjson");
    s.inFlight->SetTimeout(15);
    s.inFlight->SetOnComplete([](WebRequest& r) {
        State& st = S();
        const std::size_t sent = st.inFlightLines;
        // Status 200 alone is not enough: the text must begin with "OK", or the batch stays queued
        // and is tried again.
        if (!r.isNetworkError() && r.responseCode() == 200 && r.text().rfind("OK", 0) == 0) {
            // The queue's first lines are the batch: appends only ever go to its end.
            auto now = ReadLines();
            // The file was read again because records may have been appended during the request;
            // the minimum guards against a queue that has become shorter.
            WriteLines(now, std::min(sent, now.size()));
            st.wait = 0;
            st.nextTry = 0;
        } else {
            // Runs before the count is cleared below, since Failed logs it.
            Failed(r.isNetworkError() ? r.error() : "HTTP " + std::to_string(r.responseCode()));
        }
        st.inFlight.reset();
        st.inFlightLines = 0;
    });
    s.inFlight->Send();
}

bool RecordUploader::Flush(double seconds) {
    const double end = Now() + seconds;
    // Lifts the current wait but not its length, so another failure still doubles from the
    // previous value.
    S().nextTry = 0;
    while (Now() < end) {
        Step();
        State& s = S();
        if (!s.inFlight) {
            if (QueuedCount() == 0) return true;
            if (s.nextTry > 0) return false;  // the server refused: the queue waits for the next run
            continue;
        }
        // The completion handler resets the shared pointer in the state; this copy keeps the
        // request alive during the wait.
        auto request = s.inFlight;
        if (!request->WaitSync(std::max(0.0, end - Now()))) return false;
    }
    return QueuedCount() == 0;
}

// Reads the file on each call, and includes a batch in flight, whose lines leave only after the
// answer.
std::size_t RecordUploader::QueuedCount() { return ReadLines().size(); }

// The hook field is kept, because the frame hook stays registered and the next Enqueue would
// otherwise add a second one.
void RecordUploader::ResetForTests() {
    State& s = S();
    if (s.inFlight) s.inFlight->Abort();
    s.inFlight.reset();
    s.inFlightLines = 0;
    s.nextTry = 0;
    s.wait = 0;
    s.warnedFull = false;
}

}  // namespace engine::sdk
