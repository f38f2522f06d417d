// The reporting server's paths and answers.
#include "server/ReportServer.h"

#include "platform/HtmlEscape.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

using engine::HtmlEscape;

// Answers the reporting paths over HTTP and records what was asked and what was replied. Bind
// opens the store, registers the routes and takes the port; Listen then blocks, or Start runs it
// on a thread of its own. The event, time and sign-up handlers share one course: wait, work out
// the answer, store a row, reply. httplib calls them from worker threads, so the request counters
// are atomic and the store does its own locking, while the options stay unchanged after
// construction.
int64_t Now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// The whole text must be a number: "12x", "+5" and empty text fail. A failure may still have
// written to out, as "12x" leaves 12 there, so callers that need a default must set it again.
bool ParseInt(const std::string& s, int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

std::string Param(const httplib::Request& req, const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); }

// Answers with headers and then closes the connection before the body: the client sees no answer.
void DropAnswer(httplib::Response& res) {
    // Two bytes are promised, but the provider returns false before writing any, which makes
    // httplib give up on the connection.
    res.set_content_provider(
        2, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
}

}  // namespace

bool ReportServer::Rule::Parse(const std::string& text, Rule& out, std::string& error) {
    // Resetting first means that a rejected text leaves a rule that hits nothing.
    out = Rule{};
    if (text.empty() || text == "none") return true;
    if (text == "all") {
        out.kind = Kind::All;
        return true;
    }
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    int64_t n = 0;
    // The missing colon is tested first, so the number is parsed only when there is one. "every:0"
    // is refused because Hits divides by n, while "first:0" is allowed and hits nothing.
    if (colon == std::string::npos || !ParseInt(text.substr(colon + 1), n) || n < 0 || (name == "every" && n == 0)) {
        error = "not a rule: \"" + text + "\" (none, all, first:N, every:N, code:C)";
        return false;
    }
    if (name == "first") out.kind = Kind::First;
    else if (name == "every") out.kind = Kind::Every;
    else if (name == "code") out.kind = Kind::Code;
    else {
        error = "not a rule: \"" + text + "\" (none, all, first:N, every:N, code:C)";
        return false;
    }
    out.n = n;
    return true;
}

// Counts start at 1: first:3 hits 1, 2 and 3, and every:3 hits 3, 6 and 9. The code rule ignores
// the count.
bool ReportServer::Rule::Hits(int64_t count, int64_t ec) const {
    switch (kind) {
        case Kind::None: return false;
        case Kind::All: return true;
        case Kind::First: return count <= n;
        case Kind::Every: return n > 0 && count % n == 0;
        case Kind::Code: return ec == n;
    }
    return false;
}

ReportServer::ReportServer(Options options) : mOptions(std::move(options)), mServer(std::make_unique<httplib::Server>()) {
    if (mOptions.delayMs < 0) mOptions.delayMs = 0;
    if (mOptions.delayMs > 60000) mOptions.delayMs = 60000;
}

ReportServer::~ReportServer() { Stop(); }

std::string ReportServer::url() const { return "http://" + mOptions.host + ":" + std::to_string(mPort); }

bool ReportServer::Bind(std::string& error) {
    std::error_code ec;
    // The error code is not looked at here; if the folder cannot be made, opening the database in
    // it fails and reports the problem.
    std::filesystem::create_directories(mOptions.dataDir, ec);
    if (!mStore.Open((std::filesystem::path(mOptions.dataDir) / "reports.db").string(), error)) return false;

    httplib::Server& s = *mServer;
    s.set_payload_max_length(kMaxRequestBytes);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_timeout(5);
    // Answers are short: send them at once rather than waiting for the client's acknowledgement.
    s.set_tcp_nodelay(true);
    // A limit of 1 closes each connection after its answer, so no worker is left waiting on an
    // idle client.
    s.set_keep_alive_max_count(mOptions.keepAlive ? 1000 : 1);
    s.Get("/gmsse", [this](const httplib::Request& req, httplib::Response& res) { OnEvent(req, res); });
    s.Get("/dt", [this](const httplib::Request& req, httplib::Response& res) { OnTime(req, res); });
    s.Get("/signup.php", [this](const httplib::Request& req, httplib::Response& res) { OnSignup(req, res); });
    s.Get("/", [this](const httplib::Request& req, httplib::Response& res) { OnPage(req, res); });

    // Port 0 lets the system choose, and mPort keeps the port really bound, which url() and port()
    // report. Both ways of binding give -1 on failure.
    mPort = mOptions.port == 0 ? s.bind_to_any_port(mOptions.host) : (s.bind_to_port(mOptions.host, mOptions.port) ? mOptions.port : -1);
    if (mPort <= 0) {
        error = "cannot listen on " + mOptions.host + ":" + std::to_string(mOptions.port);
        return false;
    }
    return true;
}

void ReportServer::Listen() { mServer->listen_after_bind(); }

bool ReportServer::Start(std::string& error) {
    if (!Bind(error)) return false;
    mThread = std::thread([this] { Listen(); });
    // Listen starts on the other thread, so this polls for up to 5000 sleeps of 1 ms until the
    // server reports that it is running.
    for (int i = 0; i < 5000 && !mServer->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return mServer->is_running();
}

// Can be called repeatedly, and the destructor relies on that: the join is skipped when no thread
// was started or it was already joined. Joining here ends the thread before the members it uses
// are destroyed.
void ReportServer::Stop() {
    if (mServer) mServer->stop();
    if (mThread.joinable()) mThread.join();
}

void ReportServer::Delay() const {
    if (mOptions.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(mOptions.delayMs));
}

// Takes the text after the first question mark from the raw target, so escapes are stored as sent,
// not decoded.
std::string ReportServer::QueryText(const httplib::Request& req) {
    const size_t q = req.target.find('?');
    std::string text = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    if (text.size() > kMaxStoredQuery) text.resize(kMaxStoredQuery);
    return text;
}

void ReportServer::OnEvent(const httplib::Request& req, httplib::Response& res) {
    Delay();
    // Each report gets its own number, even with several threads. Incomplete reports use one up
    // too: under first:2, a report without an id takes one of the two places.
    const int64_t count = ++mEventCount;
    ReportStore::Request r;
    r.received = Now();
    r.path = "/gmsse";
    r.query = QueryText(req);
    r.uid = Param(req, "id");
    int64_t ec = -1, ts = 0;
    // Set again on failure because ParseInt may have left the leading digits of a malformed code.
    if (!ParseInt(Param(req, "ec"), ec)) ec = -1;
    ParseInt(Param(req, "ts"), ts);
    r.ts = ts;
    r.ed = Param(req, "ed");
    if (r.ed.size() > kMaxStoredQuery) r.ed.resize(kMaxStoredQuery);
    // A report without an id or with a missing, malformed or negative code is refused whatever the
    // rules say. Its code is stored as -1, which keeps it out of the counts per day.
    const bool complete = ec >= 0 && !r.uid.empty();
    r.ec = complete ? ec : -1;
    // Dropping is decided before refusing. With drop every:4 and refuse first:4, reports 1 to 3
    // are refused, 4 is dropped and 5 is accepted.
    if (complete && mOptions.drop.Hits(count, ec)) {
        r.answer = "";
        mStore.Add(r);
        DropAnswer(res);
        return;
    }
    r.answer = complete && !mOptions.refuse.Hits(count, ec) ? "OK" : "REFUSED";
    mStore.Add(r);
    res.set_content(r.answer, "text/plain");
}

void ReportServer::OnTime(const httplib::Request& req, httplib::Response& res) {
    Delay();
    // Only the answer is shifted by the offset; the stored time of receipt is the real clock.
    const std::time_t t = static_cast<std::time_t>(Now() + mOptions.clockOffset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    mStore.Add({Now(), "/dt", QueryText(req), text, {}, -1, 0, {}});
    res.set_content(text, "text/plain");
}

void ReportServer::OnSignup(const httplib::Request& req, httplib::Response& res) {
    Delay();
    const int64_t count = ++mSignupCount;
    // With refuseSignups at 2, the third sign-up is the first that can succeed. Sign-ups without
    // an adid are refused but still counted.
    const bool accepted = count > mOptions.refuseSignups && !Param(req, "adid").empty();
    const std::string answer = accepted ? "OK|" + mOptions.attribution : "REFUSED";
    mStore.Add({Now(), "/signup.php", QueryText(req), answer, {}, -1, 0, {}});
    res.set_content(answer, "text/plain");
}

std::string ReportServer::StatusPage() {
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Fort Merge reports</title></head><body>\n"
        "<h1>Fort Merge reports</h1>\n<table border=\"1\" cellpadding=\"4\">\n"
        "<tr><th>day (UTC)</th><th>event code</th><th>accepted</th><th>refused</th></tr>\n";
    // This query and the two counts below lock the store separately, so requests arriving
    // meanwhile may show in one figure and not in another.
    for (const auto& c : mStore.CountsPerDay())
        html += "<tr><td>" + HtmlEscape(c.day) + "</td><td>" + std::to_string(c.ec) + "</td><td>" + std::to_string(c.accepted) + "</td><td>" +
                std::to_string(c.refused) + "</td></tr>\n";
    html += "</table>\n<p>sign-ups: " + std::to_string(mStore.CountPath("/signup.php")) + ", server time requests: " +
            std::to_string(mStore.CountPath("/dt")) + "</p>\n</body></html>\n";
    return html;
}

void ReportServer::OnPage(const httplib::Request&, httplib::Response& res) { res.set_content(StatusPage(), "text/html; charset=utf-8"); }
