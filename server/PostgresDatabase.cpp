// PostgreSQL through libpq: parameters go separately from the statement text (PQexecParams).
#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <chrono>

// Runs SQL statements over a bounded set of libpq connections. Each call borrows a connection with
// Take, sends its statement, copies out what it needs and returns the connection with Give.
// Threads share mIdle and mOpen under mMutex; mOpen counts idle, borrowed and still connecting
// ones, and mFree wakes a waiter when a connection or a place comes free. Each successful Take
// needs exactly one Give, or its place is lost. Open comes first, because it stores the address
// later connections use.
PostgresDatabase::PostgresDatabase(int connections) : mMax(connections < 1 ? 1 : connections) {}

PostgresDatabase::~PostgresDatabase() {
    for (pg_conn* c : mIdle) PQfinish(c);
}

bool PostgresDatabase::Open(const std::string& url, std::string& error) {
    mUrl = url;
    pg_conn* c = Take(error);
    if (!c) return false;
    Give(c);
    return true;
}

pg_conn* PostgresDatabase::Take(std::string& error) {
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mFree.wait_for(lock, std::chrono::seconds(10), [this] { return !mIdle.empty() || mOpen < mMax; })) {
            error = "no database connection free within 10 s";
            return nullptr;
        }
        if (!mIdle.empty()) {
            pg_conn* c = mIdle.back();
            mIdle.pop_back();
            if (PQstatus(c) == CONNECTION_OK) return c;
            // The broken connection's place is given up here and taken again just below, so mOpen
            // ends unchanged.
            PQfinish(c);
            --mOpen;
        }
        // The place is reserved before the lock is released, so slow connecting blocks nobody and
        // the limit still holds: with mMax 8 and mOpen 7, one thread raises it to 8 and the next
        // must wait.
        ++mOpen;
    }
    pg_conn* c = PQconnectdb(mUrl.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        PQfinish(c);
        std::lock_guard<std::mutex> lock(mMutex);
        // Hands back the reserved place; without this, failed attempts would use up the pool.
        --mOpen;
        mFree.notify_one();
        return nullptr;
    }
    // Notices (a table that exists already) are not errors and need no line each.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return c;
}

void PostgresDatabase::Give(pg_conn* c) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (PQstatus(c) == CONNECTION_OK) {
        mIdle.push_back(c);
    } else {
        PQfinish(c);
        --mOpen;
    }
    mFree.notify_one();
}

// Turns "a = ? AND b = '?'" into "a = $1 AND b = '?'". A doubled quote inside a literal closes and
// reopens it, so the state stays right.
std::string PostgresDatabase::Numbered(const std::string& sql) {
    std::string out;
    int n = 0;
    char quote = 0;
    for (char ch : sql) {
        if (quote) {
            if (ch == quote) quote = 0;
            out += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '?') {
            out += "$" + std::to_string(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

bool PostgresDatabase::Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows, std::string& error) {
    pg_conn* c = Take(error);
    if (!c) return false;
    // Owns the digits that `values` points to, sized up front so no string moves. Entries left at
    // nullptr are sent as SQL NULL.
    std::vector<std::string> text(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        if (const auto* n = std::get_if<int64_t>(&params[i])) text[i] = std::to_string(*n), values[i] = text[i].c_str();
        else if (const auto* t = std::get_if<std::string>(&params[i])) values[i] = t->c_str();
    }
    // Text parameters are C strings to libpq: a zero byte ends them, so it cannot smuggle anything.
    PGresult* r = PQexecParams(c, Numbered(sql).c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) {
        error = PQresultErrorMessage(r);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        if (error.empty()) error = PQerrorMessage(c);
    } else if (rows && st == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(r); ++i) {
            Row row;
            for (int j = 0; j < PQnfields(r); ++j) row.emplace_back(PQgetvalue(r, i, j), static_cast<size_t>(PQgetlength(r, i, j)));
            rows->push_back(std::move(row));
        }
    }
    PQclear(r);
    Give(c);
    return ok;
}

bool PostgresDatabase::RunExclusive(const std::string& sql, std::string& error) {
    pg_conn* c = Take(error);
    if (!c) return false;
    // One server at a time: an advisory lock held to the end of the transaction.
    const std::string all = "BEGIN;\nSELECT pg_advisory_xact_lock(4242);\n" + sql + "\nCOMMIT;";
    PGresult* r = PQexec(c, all.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) {
        error = PQresultErrorMessage(r);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        // A failed batch can leave its transaction open, and the next borrower would inherit it.
        PQclear(PQexec(c, "ROLLBACK"));
    }
    PQclear(r);
    Give(c);
    return ok;
}
