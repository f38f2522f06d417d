// The reporting server's storage: the protocol's requests and the game's design records, in SQLite
// or PostgreSQL with one schema.
#pragma once

#include "server/SqlDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Tables "requests" (every protocol request: when it came, path, query, answer given, "" when the
/// connection was dropped, and for event reports the parsed fields) and "records" (the analytics
/// records the game uploads, each stored once by its record id), plus "schema_version": the
/// migrations below it are applied at Open, by one server at a time. Every value is a bound
/// parameter. Safe to use from the server's worker threads; it holds nothing the database does not.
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
    /// One analytics record as the game sent it.
    struct Record {
        std::string rid;
        std::string player;
        int64_t unix = 0;
        std::string sdk;
        std::string call;
        /// The mission or event the call names ("" when none).
        std::string name;
        /// The stage of a mission call, else 0.
        int64_t stage = 0;
        /// A number the call carries (a session's length in seconds), else 0.
        int64_t value = 0;
        /// The record's JSON text.
        std::string body;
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
    /// Per stage: players who started it, attempts, wins and losses.
    struct StageCount {
        int64_t stage = 0;
        int64_t players = 0;
        int64_t attempts = 0;
        int64_t won = 0;
        int64_t lost = 0;
    };
    /// Records between two Unix times, `to` excluded.
    struct Range {
        int64_t from = 0;
        int64_t to = INT64_MAX;
    };
    /// The newest schema this build knows.
    static constexpr int kSchemaVersion = 2;

    ReportStore() = default;
    ~ReportStore();
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    /// Opens (creating) the database of a URL (see SqlDatabase::Open) and brings its schema up to
    /// date; false with `error` filled when it cannot be used.
    bool Open(const std::string& url, std::string& error);
    void Close();
    /// Whether the database answers now; `error` says why not.
    bool Healthy(std::string& error);
    int SchemaVersion();
    SqlDatabase::Kind kind() const;

    /// Stores one request; false (and logged on stderr) when the write failed.
    bool Add(const Request& r);
    /// Stores the records not stored before (by record id); how many were new, -1 when the write failed.
    int AddRecords(const std::vector<Record>& records, int64_t received);

    std::vector<DayCount> CountsPerDay();
    /// Requests of a path (all when empty), oldest first; for tests and tools.
    std::vector<Request> Requests(const std::string& path = {});
    int64_t CountPath(const std::string& path);
    int64_t CountRecords();

    /// Stages in order with their players, attempts, wins and losses.
    std::vector<StageCount> Funnel(const Range& range);
    /// Session lengths in seconds, one per ended session.
    std::vector<int64_t> SessionLengths(const Range& range);
    /// Players first seen in the range, and of them those seen again 1 and 7 days after.
    struct Retention {
        int64_t players = 0;
        int64_t day1 = 0;
        int64_t day7 = 0;
    };
    Retention Returning(const Range& range);
    /// Sessions, interstitials shown and rewarded videos started.
    struct Ads {
        int64_t sessions = 0;
        int64_t interstitials = 0;
        int64_t rewarded = 0;
    };
    Ads AdsShown(const Range& range);

private:
    bool Migrate(std::string& error);
    std::vector<SqlDatabase::Row> Query(const std::string& sql, const std::vector<SqlDatabase::Value>& params);

    std::unique_ptr<SqlDatabase> mDb;
};
