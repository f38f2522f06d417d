// The database the reporting server's tests run against: FM_TEST_DB when set (a PostgreSQL URL, as
// tools/pg_scratch.sh run gives), else SQLite in the test's own folder.
#pragma once

#include "server/SqlDatabase.h"

#include <cstdlib>
#include <string>

namespace fmtest {

inline std::string TestDbUrl() {
    const char* url = std::getenv("FM_TEST_DB");
    return url && *url ? url : "";
}

/// Empties the shared database, so each test starts from nothing as it does on SQLite.
inline void EmptyTestDb() {
    const std::string url = TestDbUrl();
    if (url.empty()) return;
    std::string error;
    if (auto db = SqlDatabase::Open(url, error)) db->Run("DROP TABLE IF EXISTS records, requests, schema_version", {}, nullptr, error);
}

}  // namespace fmtest
