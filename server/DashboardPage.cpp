// Bar charts in SVG, sized to their data, with labels drawn as text.
#include "server/DashboardPage.h"

#include "platform/HtmlEscape.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using engine::HtmlEscape;

// One bar of a chart. A marked bar is drawn red and has "(boss)" added to its tooltip.
struct Bar {
    std::string label;
    double value = 0;
    bool marked = false;
};

// Whole values are written without decimals and others with two: 12 gives "12" and 2.5 gives
// "2.50".
std::string Num(double v) {
    char text[32];
    if (v == static_cast<int64_t>(v)) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    else std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A vertical bar chart; marked bars (boss stages) are drawn in another colour. Bars are narrower
// the more there are; every label is drawn under its bar when there is room, else every fifth.
std::string BarChart(const std::string& title, const std::vector<Bar>& bars, const std::string& unit) {
    // Up to 4 bars are 110 wide, 5 to 12 are 44, 13 to 40 are 22, and more than that are 10. The
    // tests for value and name labels below rely on these steps.
    const int barW = bars.size() > 40 ? 10 : bars.size() > 12 ? 22 : bars.size() > 4 ? 44 : 110;
    const int gap = barW / 4 + 2, left = 50, top = 40, height = 180, bottom = 40;
    // Ten bars are 44 wide with a gap of 44 / 4 + 2 = 13, so the chart is 50 + 10 * 57 + 20 = 640
    // wide. Two bars would need only 348 and get the minimum of 480, which leaves room for the
    // title.
    const int width = std::max(left + static_cast<int>(bars.size()) * (barW + gap) + 20, 480);
    double max = 0;
    for (const Bar& b : bars) max = std::max(max, b.value);
    // Avoids a division by zero when there are no bars or all values are 0; such bars then get a
    // height of 0.
    if (max <= 0) max = 1;
    std::string svg = "<figure><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(top + height + bottom) + "\" role=\"img\" aria-label=\"" + HtmlEscape(title) + "\">\n";
    svg += "<text x=\"" + std::to_string(left) + "\" y=\"18\" font-size=\"14\" font-family=\"sans-serif\">" + HtmlEscape(title) + "</text>\n";
    svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top + height) + "\" x2=\"" + std::to_string(width - 10) + "\" y2=\"" +
           std::to_string(top + height) + "\" stroke=\"#444\"/>\n";
    svg += "<text x=\"" + std::to_string(left - 6) + "\" y=\"" + std::to_string(top + 10) +
           "\" font-size=\"11\" font-family=\"sans-serif\" text-anchor=\"end\">" + HtmlEscape(Num(max)) + "</text>\n";
    if (bars.empty())
        svg += "<text x=\"" + std::to_string(left + 10) + "\" y=\"" + std::to_string(top + height / 2) +
               "\" font-size=\"12\" font-family=\"sans-serif\">no data in this range</text>\n";
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // Heights are scaled to the largest value and rounded: 3 out of 8 gives 67.5 + 0.5, so 68.
        // SVG counts y downwards, so the bar starts at 40 + 180 - 68 = 152 and ends on the base
        // line at 220.
        const int h = static_cast<int>(b.value / max * height + 0.5);
        const int x = left + static_cast<int>(i) * (barW + gap);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top + height - h) + "\" width=\"" + std::to_string(barW) + "\" height=\"" +
               std::to_string(h) + "\" fill=\"" + (b.marked ? "#c0392b" : "#2e86c1") + "\"><title>" + HtmlEscape(b.label) + ": " + HtmlEscape(Num(b.value)) +
               (unit.empty() ? "" : " " + HtmlEscape(unit)) + (b.marked ? " (boss)" : "") + "</title></rect>\n";
        // The value is written above a bar only at widths 44 and 110, so in charts of up to 12
        // bars. In narrower ones it is found in the tooltip.
        if (h > 0 && barW >= 44)
            svg += "<text x=\"" + std::to_string(x + barW / 2) + "\" y=\"" + std::to_string(top + height - h - 4) +
                   "\" font-size=\"11\" font-family=\"sans-serif\" text-anchor=\"middle\">" + HtmlEscape(Num(b.value)) + "</text>\n";
        // With more than 40 bars only numbers 0, 5, 10 and so on are named, because bars 10 wide
        // leave no room for every label.
        if (bars.size() <= 40 || i % 5 == 0)
            svg += "<text x=\"" + std::to_string(x + barW / 2) + "\" y=\"" + std::to_string(top + height + 14) +
                   "\" font-size=\"10\" font-family=\"sans-serif\" text-anchor=\"middle\">" + HtmlEscape(b.label) + "</text>\n";
    }
    svg += "</svg></figure>\n";
    return svg;
}

// A field holding a comma, quote or line break is put in quotes and its own quotes are doubled, so
// a"b becomes "a""b". Other fields are returned unchanged.
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Turns a date written as YYYY-MM-DD into days since 1970-01-01, and writes day only on success.
bool ParseDay(const std::string& text, int64_t& day) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The %c at the end catches anything left after the day: sscanf then returns 4 instead of 3
    // and the text is refused. The length test also rules out short forms such as 2024-1-5.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31 || y < 1970 ||
        y > 9999)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    // timegm reads the fields as UTC, so the server's time zone does not shift the day: 1970-01-02
    // gives 86400 / 86400 = 1.
    day = static_cast<int64_t>(timegm(&tm)) / 86400;
    return true;
}

}  // namespace

// A date that is empty or does not parse leaves that end of the range at the default of
// ReportStore::Range. The end is set to the start of the following day so that the whole last day
// is included: from 1970-01-01 to 1970-01-02 gives 0 and 172800.
ReportStore::Range DashboardPage::RangeOf(const std::string& from, const std::string& to) {
    ReportStore::Range r;
    int64_t day = 0;
    if (ParseDay(from, day)) r.from = day * 86400;
    if (ParseDay(to, day)) r.to = (day + 1) * 86400;
    return r;
}

std::set<int64_t> DashboardPage::LoadBossStages(const std::string& csvPath) {
    std::set<int64_t> out;
    std::ifstream in(csvPath, std::ios::binary);
    std::string line;
    // A file that is missing or empty gives an empty set, and the reports then mark no stage as a
    // boss.
    if (!std::getline(in, line)) return out;
    // The file is opened in binary mode, so a Windows line end leaves its carriage return here.
    // Unless it is removed, a last column named "Boss" would not be found.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cuts at every comma and knows nothing of quotes, so a quoted field with a comma in it would
    // shift the columns after it. An empty field at the very end of a line is not returned.
    const auto split = [](const std::string& l) {
        std::vector<std::string> f;
        std::stringstream ss(l);
        for (std::string x; std::getline(ss, x, ',');) f.push_back(x);
        return f;
    };
    const auto head = split(line);
    // Columns are found by name, so their order and any extra columns do not matter. The
    // lower-case names are tried only when the first ones are absent, and without both columns the
    // set stays empty.
    auto id = std::find(head.begin(), head.end(), "ID"), boss = std::find(head.begin(), head.end(), "Boss");
    if (id == head.end()) id = std::find(head.begin(), head.end(), "stage");
    if (boss == head.end()) boss = std::find(head.begin(), head.end(), "boss");
    if (id == head.end() || boss == head.end()) return out;
    const size_t idAt = static_cast<size_t>(id - head.begin()), bossAt = static_cast<size_t>(boss - head.begin());
    // The count limits how much of a very long file is read.
    for (int n = 0; n < 100000 && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto f = split(line);
        // Rows too short to hold both columns are skipped: with the id in column 0 and the flag in
        // column 3, a row needs at least 4 fields. A stage listed twice is stored once.
        if (f.size() > std::max(idAt, bossAt) && (f[bossAt] == "1" || f[bossAt] == "yes" || f[bossAt] == "true")) out.insert(std::atoll(f[idAt].c_str()));
    }
    return out;
}

std::string DashboardPage::Html(const std::string& from, const std::string& to) {
    // One range serves the four queries below, so the charts and the stage table cover the same
    // days.
    const ReportStore::Range range = RangeOf(from, to);
    const auto funnel = mStore.Funnel(range);
    const auto sessions = mStore.SessionLengths(range);
    const auto retention = mStore.Returning(range);
    const auto ads = mStore.AdsShown(range);
    // Both dates are put back into the page as they were given, even when RangeOf could not read
    // them, so they are escaped here and in the form. The ampersand is written as an entity
    // because this text goes into an href attribute.
    const std::string q = "?from=" + HtmlEscape(from) + "&amp;to=" + HtmlEscape(to);

    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Fort Merge reports</title>"
        "<style>body{font-family:sans-serif;margin:16px}figure{margin:8px 0}table{border-collapse:collapse}td,th{padding:2px 6px}</style>"
        "</head><body>\n<h1>Fort Merge reports</h1>\n"
        "<form method=\"get\" action=\"/\">from <input type=\"date\" name=\"from\" value=\"" +
        HtmlEscape(from) + "\"> to <input type=\"date\" name=\"to\" value=\"" + HtmlEscape(to) +
        "\"> <button>show</button></form>\n<p>CSV:";
    // Each name becomes a link to an export, so a name added to kTables also needs its branch in
    // Csv, which returns false for names it does not know.
    for (const char* t : kTables) html += std::string(" <a href=\"/export/") + t + ".csv" + q + "\">" + t + "</a>";
    html += "</p>\n";

    std::vector<Bar> players, attempts, failRate;
    for (const auto& s : funnel) {
        const bool boss = mBoss.count(s.stage) > 0;
        players.push_back({std::to_string(s.stage), static_cast<double>(s.players), boss});
        // The cast keeps the fraction: 30 attempts by 12 players give 2.5, where whole numbers
        // would give 2. A stage without players gets 0 instead of a division by zero.
        attempts.push_back({std::to_string(s.stage), s.players ? static_cast<double>(s.attempts) / s.players : 0, boss});
    }
    html += "<h2>Where players stop</h2>\n<p>Players who started each stage (boss stages in red).</p>\n" + BarChart("players reaching each stage", players, "players");
    html += BarChart("attempts per player at each stage", attempts, "attempts");

    // Session lengths in minutes, in buckets.
    const int64_t edges[] = {60, 180, 300, 600, 1200, 1800, 3600};
    // There is one name more than there are edges, since the last bucket has no upper end. A new
    // edge needs a new name as well as new values for the 8 and the 7 in the loops below.
    const char* names[] = {"<1", "1-3", "3-5", "5-10", "10-20", "20-30", "30-60", "60+"};
    std::vector<Bar> lengths;
    for (size_t b = 0; b < 8; ++b) lengths.push_back({names[b], 0, false});
    for (int64_t s : sessions) {
        // Counts the edges the session has reached, so a length equal to an edge belongs to the
        // longer bucket: 180 seconds passes 60 and 180 and lands in "3-5". The limit of 7 puts
        // 3600 seconds and more into "60+".
        size_t b = 0;
        while (b < 7 && s >= edges[b]) ++b;
        lengths[b].value += 1;
    }
    html += "<h2>Sessions</h2>\n<p>" + std::to_string(sessions.size()) + " ended sessions.</p>\n" + BarChart("sessions by length (minutes)", lengths, "sessions");

    // Raised to at least 1 only for the division, so a range without new players shows 0 %. The
    // text below still prints the real count. With 40 new players and 10 back on day 1 the bar
    // shows 25.
    const double players0 = static_cast<double>(std::max<int64_t>(retention.players, 1));
    html += "<h2>Returning players</h2>\n<p>" + std::to_string(retention.players) + " players first seen in this range.</p>\n" +
            BarChart("returning on day 1 and day 7 (% of new players)",
                     {{"day 1", 100.0 * static_cast<double>(retention.day1) / players0, false}, {"day 7", 100.0 * static_cast<double>(retention.day7) / players0, false}},
                     "%");
    // The same guard for a range without sessions. 15 interstitials in 60 sessions are shown as
    // 0.25.
    const double sessions0 = static_cast<double>(std::max<int64_t>(ads.sessions, 1));
    html += "<h2>Advertisements</h2>\n<p>" + std::to_string(ads.sessions) + " sessions started.</p>\n" +
            BarChart("per session", {{"interstitials shown", static_cast<double>(ads.interstitials) / sessions0, false},
                                     {"rewarded videos", static_cast<double>(ads.rewarded) / sessions0, false}},
                     "per session");

    html += "<h2>Stages</h2>\n<table border=\"1\"><tr><th>stage</th><th>players</th><th>attempts</th><th>won</th><th>lost</th></tr>\n";
    for (const auto& s : funnel)
        html += "<tr><td>" + std::to_string(s.stage) + (mBoss.count(s.stage) ? " (boss)" : "") + "</td><td>" + std::to_string(s.players) + "</td><td>" +
                std::to_string(s.attempts) + "</td><td>" + std::to_string(s.won) + "</td><td>" + std::to_string(s.lost) + "</td></tr>\n";
    html += "</table>\n<h2>Protocol events</h2>\n<table border=\"1\">\n"
            "<tr><th>day (UTC)</th><th>event code</th><th>accepted</th><th>refused</th><th>dropped (no answer)</th></tr>\n";
    // This query takes no range, and neither do the totals below the table, so these figures do
    // not follow the dates chosen in the form.
    for (const auto& c : mStore.CountsPerDay())
        html += "<tr><td>" + HtmlEscape(c.day) + "</td><td>" + std::to_string(c.ec) + "</td><td>" + std::to_string(c.accepted) + "</td><td>" +
                std::to_string(c.refused) + "</td><td>" + std::to_string(c.dropped) + "</td></tr>\n";
    html += "</table>\n<p>sign-ups: " + std::to_string(mStore.CountPath("/signup.php")) + ", server time requests: " + std::to_string(mStore.CountPath("/dt")) +
            ", analytics records: " + std::to_string(mStore.CountRecords()) + "</p>\n</body></html>\n";
    return html;
}

// Uses the same queries as Html but writes plain counts, without the buckets, percentages and
// averages of the charts. An unknown table name returns false and leaves out empty, since it is
// cleared first.
bool DashboardPage::Csv(const std::string& table, const std::string& from, const std::string& to, std::string& out) {
    const ReportStore::Range range = RangeOf(from, to);
    out.clear();
    if (table == "funnel") {
        out = "stage,boss,players,attempts,won,lost\n";
        // The boss flag is written as 1 or 0 under the headers stage and boss, which
        // LoadBossStages also accepts.
        for (const auto& s : mStore.Funnel(range))
            out += std::to_string(s.stage) + "," + (mBoss.count(s.stage) ? "1" : "0") + "," + std::to_string(s.players) + "," + std::to_string(s.attempts) + "," +
                   std::to_string(s.won) + "," + std::to_string(s.lost) + "\n";
    } else if (table == "sessions") {
        out = "session_seconds\n";
        for (int64_t s : mStore.SessionLengths(range)) out += std::to_string(s) + "\n";
    } else if (table == "retention") {
        const auto r = mStore.Returning(range);
        // A single row of counts; a reader who wants the percentages of the page divides day1 and
        // day7 by new_players.
        out = "new_players,day1,day7\n" + std::to_string(r.players) + "," + std::to_string(r.day1) + "," + std::to_string(r.day7) + "\n";
    } else if (table == "ads") {
        const auto a = mStore.AdsShown(range);
        out = "sessions,interstitials,rewarded_videos\n" + std::to_string(a.sessions) + "," + std::to_string(a.interstitials) + "," + std::to_string(a.rewarded) + "\n";
    } else if (table == "events") {
        out = "day,event_code,accepted,refused,dropped\n";
        // As on the page, the chosen dates have no effect on this table. The day is the one text
        // column, so it alone goes through CsvField.
        for (const auto& c : mStore.CountsPerDay())
            out += CsvField(c.day) + "," + std::to_string(c.ec) + "," + std::to_string(c.accepted) + "," + std::to_string(c.refused) + "," + std::to_string(c.dropped) + "\n";
    } else {
        return false;
    }
    return true;
}
