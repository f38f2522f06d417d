// SQLite storage of the reporting server.
#include "server/ReportStore.h"

#include <sqlite3.h>

#include <cstdio>

namespace {

std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

ReportStore::~ReportStore() { Close(); }

bool ReportStore::Open(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        error = path + ": " + (mDb ? sqlite3_errmsg(mDb) : "cannot open");
        sqlite3_close(mDb);
        mDb = nullptr;
        return false;
    }
    sqlite3_busy_timeout(mDb, 5000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS requests("
        " id INTEGER PRIMARY KEY, received INTEGER NOT NULL, path TEXT NOT NULL, query TEXT NOT NULL, answer TEXT NOT NULL,"
        " uid TEXT, ec INTEGER, ts INTEGER, ed TEXT);"
        "CREATE INDEX IF NOT EXISTS requests_path ON requests(path);";
    char* msg = nullptr;
    if (sqlite3_exec(mDb, schema, nullptr, nullptr, &msg) != SQLITE_OK ||
        sqlite3_prepare_v2(mDb, "INSERT INTO requests(received, path, query, answer, uid, ec, ts, ed) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1,
                           &mInsert, nullptr) != SQLITE_OK) {
        error = path + ": " + (msg ? msg : sqlite3_errmsg(mDb));
        sqlite3_free(msg);
        sqlite3_close(mDb);
        mDb = nullptr;
        return false;
    }
    return true;
}

void ReportStore::Close() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mInsert) sqlite3_finalize(mInsert);
    mInsert = nullptr;
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
}

bool ReportStore::Add(const Request& r) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mInsert) return false;
    sqlite3_reset(mInsert);
    sqlite3_bind_int64(mInsert, 1, r.received);
    sqlite3_bind_text(mInsert, 2, r.path.data(), static_cast<int>(r.path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(mInsert, 3, r.query.data(), static_cast<int>(r.query.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(mInsert, 4, r.answer.data(), static_cast<int>(r.answer.size()), SQLITE_TRANSIENT);
    if (r.ec >= 0) {
        sqlite3_bind_text(mInsert, 5, r.uid.data(), static_cast<int>(r.uid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(mInsert, 6, r.ec);
        sqlite3_bind_int64(mInsert, 7, r.ts);
        sqlite3_bind_text(mInsert, 8, r.ed.data(), static_cast<int>(r.ed.size()), SQLITE_TRANSIENT);
    } else {
        for (int i = 5; i <= 8; ++i) sqlite3_bind_null(mInsert, i);
    }
    const int rc = sqlite3_step(mInsert);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "fortmerge-server: storing a request failed: %s\n", sqlite3_errmsg(mDb));
        return false;
    }
    return true;
}

std::vector<ReportStore::DayCount> ReportStore::CountsPerDay() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<DayCount> out;
    if (!mDb) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(mDb,
                       "SELECT date(ts, 'unixepoch'), ec, SUM(answer = 'OK'), SUM(answer NOT IN ('OK', '')), SUM(answer = '') FROM requests"
                       " WHERE path = '/gmsse' AND ec IS NOT NULL GROUP BY 1, 2 ORDER BY 1 DESC, 2",
                       -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
        out.push_back({Column(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4)});
    sqlite3_finalize(s);
    return out;
}

std::vector<ReportStore::Request> ReportStore::Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Request> out;
    if (!mDb) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(mDb, "SELECT received, path, query, answer, uid, ifnull(ec, -1), ifnull(ts, 0), ed FROM requests WHERE ?1 = '' OR path = ?1 ORDER BY id",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    while (s && sqlite3_step(s) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(s, 0), Column(s, 1), Column(s, 2), Column(s, 3), Column(s, 4), sqlite3_column_int64(s, 5),
                       sqlite3_column_int64(s, 6), Column(s, 7)});
    sqlite3_finalize(s);
    return out;
}

int64_t ReportStore::CountPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mDb) return 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(mDb, "SELECT COUNT(*) FROM requests WHERE path = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    int64_t n = 0;
    if (s && sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}
