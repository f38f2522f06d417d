// The reporting server's SQL: written once for SQLite and PostgreSQL (integer day numbers instead of
// date functions, CASE sums instead of boolean sums, ON CONFLICT for stored-once records).
#include "server/ReportStore.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Keeps protocol requests and analytics records in one SQL database and computes the counts the
// status page plots. Open connects and brings the schema up to date before the store is usable;
// without a database, writes report failure and queries give no rows. Cells come back as text, so
// Int converts them and reads an empty cell, which is how NULL arrives, as 0. Days are Unix
// seconds divided by 86400, which both back ends compute alike, and times are compared as
// half-open ranges.
int64_t Int(const std::string& s) { return s.empty() ? 0 : std::strtoll(s.c_str(), nullptr, 10); }

// Day 19723 is 1704067200 seconds, which gives "2024-01-01". The date is in UTC, matching the
// plain division used in the queries.
std::string DayText(int64_t day) {
    const std::time_t t = static_cast<std::time_t>(day * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// Each step of the schema, in order; a database at version N gets the steps after N. "{id}" is the
// back end's auto-numbered key.
const char* const kMigrations[] = {
    // 1: the protocol's requests (a database made before versions were kept has this already).
    "CREATE TABLE IF NOT EXISTS requests("
    " id {id}, received BIGINT NOT NULL, path TEXT NOT NULL, query TEXT NOT NULL, answer TEXT NOT NULL,"
    " uid TEXT, ec BIGINT, ts BIGINT, ed TEXT);"
    "CREATE INDEX IF NOT EXISTS requests_path ON requests(path);",
    // 2: the game's analytics records, each once.
    "CREATE TABLE IF NOT EXISTS records("
    " id {id}, rid TEXT NOT NULL UNIQUE, player TEXT NOT NULL, received BIGINT NOT NULL, unix BIGINT NOT NULL,"
    " sdk TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, stage BIGINT NOT NULL, value BIGINT NOT NULL, body TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS records_kind ON records(kind, unix);"
    "CREATE INDEX IF NOT EXISTS records_player ON records(player, unix);",
};
// Migrate reads kMigrations[v - 1] for v up to kSchemaVersion, so a new step and a raised version
// must come together or the index would leave the array.
static_assert(sizeof kMigrations / sizeof kMigrations[0] == ReportStore::kSchemaVersion);

// The loop ends because each pass removes one marker and the inserted key text contains none.
std::string WithKey(std::string sql, SqlDatabase::Kind kind) {
    const std::string key = kind == SqlDatabase::Kind::Sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
    for (size_t p; (p = sql.find("{id}")) != std::string::npos;) sql.replace(p, 4, key);
    return sql;
}

}  // namespace

ReportStore::~ReportStore() { Close(); }

// Any earlier database is closed first, and a failed migration closes the new one, so after a
// false return the store has no database at all.
bool ReportStore::Open(const std::string& url, std::string& error) {
    Close();
    mDb = SqlDatabase::Open(url, error);
    if (!mDb) return false;
    if (!Migrate(error)) {
        error = SqlDatabase::Redacted(url) + ": " + error;
        mDb.reset();
        return false;
    }
    return true;
}

bool ReportStore::Migrate(std::string& error) {
    // This error is dropped on purpose: if the table is truly absent, reading the version below
    // fails and reports it.
    std::string ignored;
    // Two servers starting at once may both try to make the version table; one wins.
    mDb->Run("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT PRIMARY KEY, applied BIGINT NOT NULL)", {}, nullptr, ignored);
    // Retries cover a race with another server. The loser's batch fails on the version row's key,
    // and its next pass reads the raised version and returns true.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int have = SchemaVersion();
        if (have < 0) {
            error = "cannot read the schema version";
            continue;
        }
        // A newer schema is refused outright, since these statements were written for an older
        // layout.
        if (have > kSchemaVersion) {
            error = "the database has schema version " + std::to_string(have) + ", newer than this server's " + std::to_string(kSchemaVersion);
            return false;
        }
        if (have == kSchemaVersion) return true;
        // Each step with its version row, in one transaction under the database's lock; the version
        // row's key makes a second server doing the same step fail and read the version again.
        std::string steps;
        // Version 0 collects steps 1 and 2, version 1 only step 2. Values are written into the
        // text because RunExclusive takes no parameters; both are integers made here.
        for (int v = have + 1; v <= kSchemaVersion; ++v)
            steps += WithKey(kMigrations[v - 1], mDb->kind()) + "\nINSERT INTO schema_version(version, applied) VALUES(" + std::to_string(v) + ", " +
                     std::to_string(static_cast<long long>(std::time(nullptr))) + ");\n";
        if (mDb->RunExclusive(steps, error)) return true;
    }
    // Another server may have finished the work during the last attempt, so the version decides.
    // `error` can still hold text from a failed attempt when this returns true.
    return SchemaVersion() == kSchemaVersion;
}

// Returns -1 when the version cannot be read, which Migrate keeps apart from 0, a table without
// rows: there MAX is NULL and COALESCE makes it 0.
int ReportStore::SchemaVersion() {
    if (!mDb) return -1;
    std::vector<SqlDatabase::Row> rows;
    std::string error;
    if (!mDb->Run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}, &rows, error) || rows.empty()) return -1;
    return static_cast<int>(Int(rows[0][0]));
}

SqlDatabase::Kind ReportStore::kind() const { return mDb ? mDb->kind() : SqlDatabase::Kind::Sqlite; }

void ReportStore::Close() { mDb.reset(); }

// Queries a table that Migrate has made, so success shows that statements run, not merely that a
// connection exists. The count itself is not used.
bool ReportStore::Healthy(std::string& error) {
    if (!mDb) {
        error = "no database";
        return false;
    }
    std::vector<SqlDatabase::Row> rows;
    return mDb->Run("SELECT COUNT(*) FROM schema_version", {}, &rows, error);
}

// A failure is logged and gives the same empty result as a query without matches, so callers
// cannot tell the two apart.
std::vector<SqlDatabase::Row> ReportStore::Query(const std::string& sql, const std::vector<SqlDatabase::Value>& params) {
    std::vector<SqlDatabase::Row> rows;
    std::string error;
    if (mDb && !mDb->Run(sql, params, &rows, error)) std::fprintf(stderr, "fortmerge-server: a query failed: %s\n", error.c_str());
    return rows;
}

bool ReportStore::Add(const Request& r) {
    if (!mDb) return false;
    using V = SqlDatabase::Value;
    // Other paths and incomplete events carry ec -1. Their four event columns are stored as NULL,
    // which keeps them out of CountsPerDay.
    const bool event = r.ec >= 0;
    std::string error;
    if (!mDb->Run("INSERT INTO requests(received, path, query, answer, uid, ec, ts, ed) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                  {r.received, r.path, r.query, r.answer, event ? V(r.uid) : V(), event ? V(r.ec) : V(), event ? V(r.ts) : V(), event ? V(r.ed) : V()},
                  nullptr, error)) {
        std::fprintf(stderr, "fortmerge-server: storing a request failed: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Each record is its own statement, so a failure midway returns -1 but leaves the earlier ones
// stored. Sending the upload again is harmless: those then conflict on rid and are skipped.
int ReportStore::AddRecords(const std::vector<Record>& records, int64_t received) {
    if (!mDb) return -1;
    int added = 0;
    for (const Record& r : records) {
        std::vector<SqlDatabase::Row> rows;
        std::string error;
        if (!mDb->Run("INSERT INTO records(rid, player, received, unix, sdk, kind, name, stage, value, body) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                      " ON CONFLICT (rid) DO NOTHING RETURNING id",
                      {r.rid, r.player, received, r.unix, r.sdk, r.call, r.name, r.stage, r.value, r.body}, &rows, error)) {
            std::fprintf(stderr, "fortmerge-server: storing a record failed: %s\n", error.c_str());
            return -1;
        }
        // RETURNING yields a row only for an actual insert, so this adds 1 for a new rid and 0 for
        // a repeated one, even within the same upload.
        added += static_cast<int>(rows.size());
    }
    return added;
}

// Groups by the time the client sent in `ts`, not by arrival, with the newest day first and codes
// ascending within a day.
std::vector<ReportStore::DayCount> ReportStore::CountsPerDay() {
    std::vector<DayCount> out;
    for (const auto& row :
         Query("SELECT ts / 86400, ec, SUM(CASE WHEN answer = 'OK' THEN 1 ELSE 0 END), SUM(CASE WHEN answer NOT IN ('OK', '') THEN 1 ELSE 0 END),"
               " SUM(CASE WHEN answer = '' THEN 1 ELSE 0 END) FROM requests WHERE path = '/gmsse' AND ec IS NOT NULL GROUP BY 1, 2 ORDER BY 1 DESC, 2",
               {}))
        out.push_back({DayText(Int(row[0])), Int(row[1]), Int(row[2]), Int(row[3]), Int(row[4])});
    return out;
}

std::vector<ReportStore::Request> ReportStore::Requests(const std::string& path) {
    std::vector<Request> out;
    // `path` is passed twice because each ? takes its own parameter. COALESCE restores the -1 and
    // 0 that Add replaced with NULL.
    for (const auto& row : Query("SELECT received, path, query, answer, uid, COALESCE(ec, -1), COALESCE(ts, 0), ed FROM requests"
                                 " WHERE ? = '' OR path = ? ORDER BY id",
                                 {path, path}))
        out.push_back({Int(row[0]), row[1], row[2], row[3], row[4], Int(row[5]), Int(row[6]), row[7]});
    return out;
}

int64_t ReportStore::CountPath(const std::string& path) {
    const auto rows = Query("SELECT COUNT(*) FROM requests WHERE path = ?", {path});
    // COUNT gives a row even when nothing matches, so no rows means the query failed, and that
    // also reads as 0.
    return rows.empty() ? 0 : Int(rows[0][0]);
}

int64_t ReportStore::CountRecords() {
    const auto rows = Query("SELECT COUNT(*) FROM records", {});
    return rows.empty() ? 0 : Int(rows[0][0]);
}

// The CASE without ELSE gives NULL for other kinds, which COUNT DISTINCT skips. A player who
// begins stage 5 three times adds one player and three begins. Stages without records in the range
// have no entry.
std::vector<ReportStore::StageCount> ReportStore::Funnel(const Range& range) {
    std::vector<StageCount> out;
    for (const auto& row : Query("SELECT stage, COUNT(DISTINCT CASE WHEN kind = 'MissionBegin' THEN player END),"
                                 " SUM(CASE WHEN kind = 'MissionBegin' THEN 1 ELSE 0 END), SUM(CASE WHEN kind = 'MissionCompleted' THEN 1 ELSE 0 END),"
                                 " SUM(CASE WHEN kind = 'MissionFailed' THEN 1 ELSE 0 END) FROM records"
                                 " WHERE stage > 0 AND kind IN ('MissionBegin', 'MissionCompleted', 'MissionFailed') AND unix >= ? AND unix < ?"
                                 " GROUP BY stage ORDER BY stage",
                                 {range.from, range.to}))
        out.push_back({Int(row[0]), Int(row[1]), Int(row[2]), Int(row[3]), Int(row[4])});
    return out;
}

// Lengths come in order of session end and include the zeros OnRecords stores for unusable times.
std::vector<int64_t> ReportStore::SessionLengths(const Range& range) {
    std::vector<int64_t> out;
    for (const auto& row : Query("SELECT value FROM records WHERE kind = 'SessionEnd' AND unix >= ? AND unix < ? ORDER BY unix", {range.from, range.to}))
        out.push_back(Int(row[0]));
    return out;
}

// A player's first day is the earliest over all records, not just those in the range, so older
// players are not mistaken for new ones. Someone first seen on day 19723 counts as returning with
// a record on day 19724, and separately with one on day 19730; days between do not matter.
ReportStore::Retention ReportStore::Returning(const Range& range) {
    const auto rows = Query(
        "SELECT COUNT(*), SUM(CASE WHEN EXISTS (SELECT 1 FROM records b WHERE b.player = f.player AND b.unix / 86400 = f.day + 1) THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN EXISTS (SELECT 1 FROM records b WHERE b.player = f.player AND b.unix / 86400 = f.day + 7) THEN 1 ELSE 0 END)"
        " FROM (SELECT player, MIN(unix) / 86400 AS day FROM records GROUP BY player) f WHERE f.day * 86400 >= ? AND f.day * 86400 < ?",
        {range.from - range.from % 86400, range.to});
    if (rows.empty()) return {};
    return {Int(rows[0][0]), Int(rows[0][1]), Int(rows[0][2])};
}

// Counts all three in one pass. With no records in the range each SUM is NULL, which Int turns
// into 0.
ReportStore::Ads ReportStore::AdsShown(const Range& range) {
    const auto rows = Query("SELECT SUM(CASE WHEN sdk = 'game_analytics' AND kind = 'Init' THEN 1 ELSE 0 END),"
                            " SUM(CASE WHEN sdk = 'ads' AND kind = 'ShowInterstitial' THEN 1 ELSE 0 END),"
                            " SUM(CASE WHEN sdk = 'ads' AND kind = 'ShowRewardedVideo' THEN 1 ELSE 0 END)"
                            " FROM records WHERE unix >= ? AND unix < ?",
                            {range.from, range.to});
    if (rows.empty()) return {};
    return {Int(rows[0][0]), Int(rows[0][1]), Int(rows[0][2])};
}
