// The reporting server's paths and answers.
#include "server/ReportServer.h"

#include "platform/HtmlEscape.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

using engine::HtmlEscape;

int64_t Now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

bool ParseInt(const std::string& s, int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

HttpServer::Limits LimitsOf(const ReportServer::Options& o) {
    HttpServer::Limits l;
    l.request.maxHeaderBytes = ReportServer::kMaxRequestBytes;
    l.request.maxBodyBytes = ReportServer::kMaxBodyBytes;
    l.requestDeadlineMs = o.requestDeadlineMs;
    l.maxPerAddress = o.maxPerAddress;
    l.keepAlive = o.keepAlive;
    return l;
}

HttpResponse Text(std::string body) { return HttpResponse(200, std::move(body)); }

}  // namespace

bool ReportServer::Rule::Parse(const std::string& text, Rule& out, std::string& error) {
    out = Rule{};
    if (text.empty() || text == "none") return true;
    if (text == "all") {
        out.kind = Kind::All;
        return true;
    }
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    int64_t n = 0;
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

ReportServer::ReportServer(Options options)
    : mOptions(std::move(options)), mHttp(LimitsOf(mOptions), [this](const HttpRequest& req) { return Handle(req); }) {
    if (mOptions.delayMs < 0) mOptions.delayMs = 0;
    if (mOptions.delayMs > 60000) mOptions.delayMs = 60000;
}

ReportServer::~ReportServer() { Stop(); }

std::string ReportServer::url() const { return "http://" + mOptions.host + ":" + std::to_string(mPort); }

bool ReportServer::OpenStore(std::string& error) {
    if (!mOptions.db.empty()) {
        if (mOptions.db.rfind("sqlite:", 0) != 0) {
            error = "not a database: \"" + mOptions.db + "\" (sqlite:PATH)";
            return false;
        }
        return mStore.Open(mOptions.db.substr(7), error);
    }
    std::error_code ec;
    std::filesystem::create_directories(mOptions.dataDir, ec);
    return mStore.Open((std::filesystem::path(mOptions.dataDir) / "reports.db").string(), error);
}

bool ReportServer::Bind(std::string& error) {
    if (mOptions.port < 0 || mOptions.port > 65535) {
        error = "port " + std::to_string(mOptions.port) + " is not a port (0-65535)";
        return false;
    }
    if (!OpenStore(error)) return false;
    if (!mHttp.Bind(mOptions.host, mOptions.port, error)) return false;
    mPort = mHttp.port();
    return true;
}

void ReportServer::Listen() { mHttp.Run(); }

bool ReportServer::Start(std::string& error) {
    if (!Bind(error)) return false;
    mThread = std::thread([this] { Listen(); });
    return true;
}

void ReportServer::RequestStop() { mHttp.RequestStop(); }

void ReportServer::Stop() {
    mHttp.RequestStop();
    if (mThread.joinable()) mThread.join();
}

HttpResponse ReportServer::Handle(const HttpRequest& req) {
    if (req.method != "GET" && req.method != "HEAD") return HttpResponse(405, "only GET is answered\n");
    if (req.path == "/gmsse") return OnEvent(req);
    if (req.path == "/dt") return OnTime(req);
    if (req.path == "/signup.php") return OnSignup(req);
    if (req.path == "/") return HttpResponse(200, StatusPage(), "text/html; charset=utf-8");
    return HttpResponse(404, "not found\n");
}

void ReportServer::Delay() const {
    if (mOptions.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(mOptions.delayMs));
}

std::string ReportServer::QueryText(const HttpRequest& req) {
    std::string text = req.query;
    if (text.size() > kMaxStoredQuery) text.resize(kMaxStoredQuery);
    return text;
}

HttpResponse ReportServer::OnEvent(const HttpRequest& req) {
    Delay();
    const int64_t count = ++mEventCount;
    ReportStore::Request r;
    r.received = Now();
    r.path = "/gmsse";
    r.query = QueryText(req);
    r.uid = req.Param("id");
    int64_t ec = -1, ts = 0;
    if (!ParseInt(req.Param("ec"), ec)) ec = -1;
    ParseInt(req.Param("ts"), ts);
    r.ts = ts;
    r.ed = req.Param("ed");
    if (r.ed.size() > kMaxStoredQuery) r.ed.resize(kMaxStoredQuery);
    const bool complete = ec >= 0 && !r.uid.empty();
    r.ec = complete ? ec : -1;
    if (complete && mOptions.drop.Hits(count, ec)) {
        r.answer = "";
        mStore.Add(r);
        HttpResponse dropped;
        dropped.drop = true;
        return dropped;
    }
    r.answer = complete && !mOptions.refuse.Hits(count, ec) ? "OK" : "REFUSED";
    mStore.Add(r);
    return Text(r.answer);
}

HttpResponse ReportServer::OnTime(const HttpRequest& req) {
    Delay();
    const std::time_t t = static_cast<std::time_t>(Now() + mOptions.clockOffset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    mStore.Add({Now(), "/dt", QueryText(req), text, {}, -1, 0, {}});
    return Text(text);
}

HttpResponse ReportServer::OnSignup(const HttpRequest& req) {
    Delay();
    const int64_t count = ++mSignupCount;
    const bool accepted = count > mOptions.refuseSignups && !req.Param("adid").empty();
    const std::string answer = accepted ? "OK|" + mOptions.attribution : "REFUSED";
    mStore.Add({Now(), "/signup.php", QueryText(req), answer, {}, -1, 0, {}});
    return Text(answer);
}

std::string ReportServer::StatusPage() {
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Fort Merge reports</title></head><body>\n"
        "<h1>Fort Merge reports</h1>\n<table border=\"1\" cellpadding=\"4\">\n"
        "<tr><th>day (UTC)</th><th>event code</th><th>accepted</th><th>refused</th><th>dropped (no answer)</th></tr>\n";
    for (const auto& c : mStore.CountsPerDay())
        html += "<tr><td>" + HtmlEscape(c.day) + "</td><td>" + std::to_string(c.ec) + "</td><td>" + std::to_string(c.accepted) + "</td><td>" +
                std::to_string(c.refused) + "</td><td>" + std::to_string(c.dropped) + "</td></tr>\n";
    html += "</table>\n<p>sign-ups: " + std::to_string(mStore.CountPath("/signup.php")) + ", server time requests: " +
            std::to_string(mStore.CountPath("/dt")) + "</p>\n</body></html>\n";
    return html;
}
