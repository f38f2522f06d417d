// The local reporting server: event reports, server time and sign-ups over HTTP, stored in SQLite.
#pragma once

#include "server/ReportStore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

/// Answers "/gmsse" (event reports: "OK", or "REFUSED" by the refusal rule), "/dt" (the server's UTC
/// time, ISO 8601), "/signup.php" ("OK|<attribution>", or "REFUSED" for the first sign-ups when asked)
/// and "/" (a read-only page of the event counts per day and code). Every request is stored. For
/// testing it can refuse, delay or drop (close without an answer) by rule.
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
        /// The SQLite file is "reports.db" in this folder (made when missing).
        std::string dataDir;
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
    };

    /// Largest request the server reads (body and headers), bytes.
    static constexpr size_t kMaxRequestBytes = 16 * 1024;
    /// Longest query text stored, bytes (the rest is cut).
    static constexpr size_t kMaxStoredQuery = 4096;

    explicit ReportServer(Options options);
    ~ReportServer();
    ReportServer(const ReportServer&) = delete;
    ReportServer& operator=(const ReportServer&) = delete;

    /// Opens the store and binds the address; false with `error` filled on failure.
    bool Bind(std::string& error);
    /// Serves until Stop (blocking).
    void Listen();
    /// Bind, then serve on a thread of its own (tests and benchmarks).
    bool Start(std::string& error);
    void Stop();
    int port() const { return mPort; }
    std::string url() const;
    ReportStore& store() { return mStore; }
    const Options& options() const { return mOptions; }
    /// The page at "/" as HTML.
    std::string StatusPage();

private:
    void OnEvent(const httplib::Request& req, httplib::Response& res);
    void OnTime(const httplib::Request& req, httplib::Response& res);
    void OnSignup(const httplib::Request& req, httplib::Response& res);
    void OnPage(const httplib::Request& req, httplib::Response& res);
    void Delay() const;
    static std::string QueryText(const httplib::Request& req);

    Options mOptions;
    std::unique_ptr<httplib::Server> mServer;
    ReportStore mStore;
    int mPort = 0;
    std::thread mThread;
    std::atomic<int64_t> mEventCount{0};
    std::atomic<int64_t> mSignupCount{0};
};
