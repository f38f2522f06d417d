// SQLite through its C interface.
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

SqliteDatabase::~SqliteDatabase() {
    if (mDb) sqlite3_close(mDb);
}

bool SqliteDatabase::Open(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        error = path + ": " + (mDb ? sqlite3_errmsg(mDb) : "cannot open");
        sqlite3_close(mDb);
        mDb = nullptr;
        return false;
    }
    // Other servers on the same file wait for a writer instead of failing at once.
    sqlite3_busy_timeout(mDb, 5000);
    char* msg = nullptr;
    if (sqlite3_exec(mDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &msg) != SQLITE_OK) {
        error = path + ": " + (msg ? msg : sqlite3_errmsg(mDb));
        sqlite3_free(msg);
        sqlite3_close(mDb);
        mDb = nullptr;
        return false;
    }
    return true;
}

bool SqliteDatabase::Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows, std::string& error) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mDb) {
        error = "database not open";
        return false;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(mDb);
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        if (const auto* n = std::get_if<int64_t>(&params[i])) sqlite3_bind_int64(s, at, *n);
        else if (const auto* t = std::get_if<std::string>(&params[i])) sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(s, at);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!rows) continue;
        Row row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const unsigned char* t = sqlite3_column_text(s, c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "", t ? static_cast<size_t>(sqlite3_column_bytes(s, c)) : 0);
        }
        rows->push_back(std::move(row));
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(mDb);
    sqlite3_finalize(s);
    return ok;
}

bool SqliteDatabase::RunExclusive(const std::string& sql, std::string& error) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mDb) {
        error = "database not open";
        return false;
    }
    char* msg = nullptr;
    const std::string all = "BEGIN IMMEDIATE;\n" + sql + "\nCOMMIT;";
    if (sqlite3_exec(mDb, all.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(mDb);
        sqlite3_free(msg);
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}
