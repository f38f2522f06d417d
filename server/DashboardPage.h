// The designer's page at "/": plots drawn by the server as SVG, and the same tables as CSV.
#pragma once

#include "server/ReportStore.h"

#include <cstdint>
#include <set>
#include <string>

/// Reads the store for one date range and writes the page or one table. Every value from the
/// database or the request is HTML-escaped (CSV fields are quoted).
class DashboardPage {
public:
    /// The tables that export as CSV.
    static constexpr const char* kTables[] = {"funnel", "sessions", "retention", "ads", "events"};

    DashboardPage(ReportStore& store, std::set<int64_t> bossStages) : mStore(store), mBoss(std::move(bossStages)) {}

    /// The date range of "from" and "to" (YYYY-MM-DD, both days included); a text that is not a
    /// date leaves its end open.
    static ReportStore::Range RangeOf(const std::string& from, const std::string& to);
    /// Boss stages from a CSV with a stage column ("ID" or "stage") and a boss column ("Boss" or
    /// "boss", 1 for a boss stage), such as the balance sheet; empty when unreadable.
    static std::set<int64_t> LoadBossStages(const std::string& csvPath);

    std::string Html(const std::string& from, const std::string& to);
    /// One of kTables as CSV; false for another name.
    bool Csv(const std::string& table, const std::string& from, const std::string& to, std::string& out);

private:
    ReportStore& mStore;
    std::set<int64_t> mBoss;
};
