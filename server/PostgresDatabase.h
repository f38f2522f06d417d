// The shared back end: a PostgreSQL server through libpq, which several reporting servers use at once.
#pragma once

#include "server/SqlDatabase.h"

#include <condition_variable>
#include <mutex>
#include <vector>

struct pg_conn;

/// A small pool of connections, one per statement in flight; a connection that broke is opened
/// again on its next use, so a restarted database is picked up without restarting the server.
class PostgresDatabase final : public SqlDatabase {
public:
    explicit PostgresDatabase(int connections = 8);
    ~PostgresDatabase() override;
    bool Open(const std::string& url, std::string& error);
    bool Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows, std::string& error) override;
    bool RunExclusive(const std::string& sql, std::string& error) override;
    Kind kind() const override { return Kind::Postgres; }

    /// `sql` with each `?` outside quotes numbered as $1, $2, ...
    static std::string Numbered(const std::string& sql);

private:
    pg_conn* Take(std::string& error);
    void Give(pg_conn* c);

    std::string mUrl;
    int mMax;
    int mOpen = 0;
    std::vector<pg_conn*> mIdle;
    std::mutex mMutex;
    std::condition_variable mFree;
};
