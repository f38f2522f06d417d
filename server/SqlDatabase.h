// The reporting server's database: SQLite on this machine or a PostgreSQL server, behind one set of
// calls so the store speaks the same SQL to both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

/// Statements are written with `?` placeholders and every outside value is bound, never pasted.
/// Safe to use from several threads at once.
class SqlDatabase {
public:
    using Value = std::variant<std::monostate, int64_t, std::string>;
    /// One row: each column's text ("" for NULL).
    using Row = std::vector<std::string>;
    enum class Kind { Sqlite, Postgres };

    virtual ~SqlDatabase() = default;
    /// Runs one statement with `params`; the rows it returns go to `rows` when given. False with
    /// `error` filled on failure.
    virtual bool Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows, std::string& error) = 0;
    /// Runs `sql` (several statements, no parameters) in one transaction that holds the database
    /// against other servers doing the same; false (nothing applied) on failure.
    virtual bool RunExclusive(const std::string& sql, std::string& error) = 0;
    virtual Kind kind() const = 0;

    /// "sqlite:PATH" (":memory:" for a database that keeps nothing) or "postgresql://..." /
    /// "postgres://..." (a libpq connection URI); nullptr with `error` for anything else.
    static std::unique_ptr<SqlDatabase> Open(const std::string& url, std::string& error);
    /// `url` with any password replaced by "***", for log lines.
    static std::string Redacted(const std::string& url);
};
