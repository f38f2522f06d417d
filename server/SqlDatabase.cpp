// Choosing the back end from a database URL.
#include "server/SqlDatabase.h"

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

std::unique_ptr<SqlDatabase> SqlDatabase::Open(const std::string& url, std::string& error) {
    if (url.rfind("sqlite:", 0) == 0) {
        auto db = std::make_unique<SqliteDatabase>();
        if (!db->Open(url.substr(7), error)) return nullptr;
        return db;
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        auto db = std::make_unique<PostgresDatabase>();
        if (!db->Open(url, error)) return nullptr;
        return db;
    }
    error = "not a database URL: \"" + Redacted(url) + "\" (sqlite:PATH or postgresql://...)";
    return nullptr;
}

std::string SqlDatabase::Redacted(const std::string& url) {
    std::string out = url;
    // scheme://user:password@host...: the part between the first ':' after "//" and the '@'.
    if (const size_t start = out.find("//"); start != std::string::npos) {
        const size_t at = out.find('@', start + 2);
        const size_t colon = out.find(':', start + 2);
        if (at != std::string::npos && colon != std::string::npos && colon < at) out = out.substr(0, colon + 1) + "***" + out.substr(at);
    }
    // A password may also come as a query parameter.
    if (const size_t p = out.find("password="); p != std::string::npos) {
        const size_t end = out.find('&', p);
        out = out.substr(0, p + 9) + "***" + (end == std::string::npos ? std::string() : out.substr(end));
    }
    return out;
}
