// The local reporting server: event reports, server time and sign-ups over HTTP, stored in SQLite.
#pragma once

#include "server/HttpServer.h"
#include "server/ReportStore.h"

#include <atomic>
#include <set>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/// Answers "/gmsse" (event reports: "OK", or "REFUSED" by the refusal rule), "/dt" (the server's UTC
/// time, ISO 8601), "/signup.php" ("OK|<attribution>", or "REFUSED" for the first sign-ups when asked),
/// POST "/records" (the game's analytics records, one JSON object a line: "OK <new> <seen before>
/// <unreadable>"), "/health" ("OK" while the database answers, 503 otherwise) and "/" (the page of
/// plots, with "/export/NAME.csv" for its tables). Every protocol request is stored. For
/// testing it can refuse, delay or drop (close without an answer) by rule. Slow or crowding clients
/// are held off by the HTTP front's deadline and per-address cap.
class ReportServer {
public:
    /// Which requests a rule hits: "none", "all", "first:N" (the first N of this run), "every:N"
    /// (each N-th), "code:C" (event reports with code C).
    struct Rule {
        enum class Kind { None, All, First, Every, Code } kind = Kind::None;
        int64_t n = 0;
        /// False with `error` for a text that is not a rule.
        static bool Parse(const std::string& text, Rule& out, std::string& error);
        /// Whether the request numbered `count` (1 for the first) with event code `ec` is hit.
        bool Hits(int64_t count, int64_t ec) const;
    };

    struct Options {
        /// Address to listen on; the server is for this machine unless told otherwise.
        std::string host = "127.0.0.1";
        /// 0: any free port (read it back with port()).
        int port = 0;
        /// The SQLite file is "reports.db" in this folder (made when missing)...
        std::string dataDir;
        /// ...unless a database is named here: "sqlite:PATH" ("sqlite::memory:" keeps nothing) or
        /// "postgresql://..." (several servers may share it).
        std::string db;
        /// Stages the page marks as boss stages.
        std::set<int64_t> bossStages;
        Rule refuse;
        Rule drop;
        /// Sign-ups refused before the first one is accepted.
        int64_t refuseSignups = 0;
        /// Every answer waits this long (at most 60000 ms).
        int delayMs = 0;
        /// Added to the server's clock in "/dt" answers, seconds.
        int64_t clockOffset = 0;
        /// The attribution source named in accepted sign-ups.
        std::string attribution = "organic";
        /// Keep connections open between requests (off: one request per connection, so Stop does
        /// not wait for idle clients).
        bool keepAlive = true;
        /// A request must arrive whole within this of its connection opening (or the last answer).
        int requestDeadlineMs = 10000;
        /// Connections one client address may hold at once; more are closed on arrival.
        int maxPerAddress = 128;
    };

    /// Largest request line and header fields the server reads, bytes.
    static constexpr size_t kMaxRequestBytes = 16 * 1024;
    /// Largest request body, bytes.
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    /// Longest query text stored, bytes (the rest is cut).
    static constexpr size_t kMaxStoredQuery = 4096;
    /// Records read from one upload; the rest of the body is not read.
    static constexpr size_t kMaxRecordsPerUpload = 200;
    /// Longest record stored, bytes; a longer line is unreadable.
    static constexpr size_t kMaxRecordBytes = 4096;

    explicit ReportServer(Options options);
    ~ReportServer();
    ReportServer(const ReportServer&) = delete;
    ReportServer& operator=(const ReportServer&) = delete;

    /// Opens the store alone (Bind does it too): for handling requests without a socket.
    bool OpenStore(std::string& error);
    /// Opens the store and binds the address; false with `error` filled on failure (a port in
    /// use or outside 0-65535 among them).
    bool Bind(std::string& error);
    /// Serves until Stop (blocking).
    void Listen();
    /// Bind, then serve on a thread of its own (tests and benchmarks).
    bool Start(std::string& error);
    void Stop();
    /// Ends Listen; safe from a signal handler.
    void RequestStop();
    /// The answer to one request (what the HTTP front's workers call).
    HttpResponse Handle(const HttpRequest& req);
    const HttpServer::Counters& counters() const { return mHttp.counters(); }
    int port() const { return mPort; }
    std::string url() const;
    ReportStore& store() { return mStore; }
    const Options& options() const { return mOptions; }
    /// The page at "/" as HTML, for a date range (YYYY-MM-DD, "" for open).
    std::string StatusPage(const std::string& from = {}, const std::string& to = {});

private:
    HttpResponse OnEvent(const HttpRequest& req);
    HttpResponse OnTime(const HttpRequest& req);
    HttpResponse OnSignup(const HttpRequest& req);
    HttpResponse OnRecords(const HttpRequest& req);
    void Delay() const;
    static std::string QueryText(const HttpRequest& req);

    Options mOptions;
    ReportStore mStore;
    HttpServer mHttp;
    int mPort = 0;
    std::thread mThread;
    std::atomic<int64_t> mEventCount{0};
    std::atomic<int64_t> mSignupCount{0};
};
