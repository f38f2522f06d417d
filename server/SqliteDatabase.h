// The embedded back end: one SQLite file in WAL mode.
#pragma once

#include "server/SqlDatabase.h"

#include <mutex>

struct sqlite3;

/// One connection shared by the server's threads, one statement at a time.
class SqliteDatabase final : public SqlDatabase {
public:
    ~SqliteDatabase() override;
    bool Open(const std::string& path, std::string& error);
    bool Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows, std::string& error) override;
    bool RunExclusive(const std::string& sql, std::string& error) override;
    Kind kind() const override { return Kind::Sqlite; }

private:
    sqlite3* mDb = nullptr;
    std::mutex mMutex;
};
