// The reporting server's storage: every request in one SQLite file, written ahead (WAL).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// One table "requests": when it came (Unix seconds), the path, the query as received, the answer
/// given ("" when the connection was dropped), and for event reports the parsed fields. Every value
/// is a bound parameter. Safe to use from the server's worker threads.
class ReportStore {
public:
    struct Request {
        int64_t received = 0;
        std::string path;
        std::string query;
        std::string answer;
        // Event reports only (path "/gmsse"); ec < 0 otherwise.
        std::string uid;
        int64_t ec = -1;
        int64_t ts = 0;
        std::string ed;
    };
    /// Counts of event reports per day (UTC, of the event's time) and code.
    struct DayCount {
        std::string day;
        int64_t ec = 0;
        int64_t accepted = 0;
        int64_t refused = 0;
        /// Closed without an answer (the client will send again).
        int64_t dropped = 0;
    };

    ReportStore() = default;
    ~ReportStore();
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    /// Opens (creating) the database file; false with `error` filled when it cannot be used.
    bool Open(const std::string& path, std::string& error);
    void Close();
    /// Stores one request; false (and logged on stderr) when the write failed.
    bool Add(const Request& r);
    std::vector<DayCount> CountsPerDay();
    /// Requests of a path (all when empty), oldest first; for tests and tools.
    std::vector<Request> Requests(const std::string& path = {});
    int64_t CountPath(const std::string& path);

private:
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mInsert = nullptr;
    std::mutex mMutex;
};
