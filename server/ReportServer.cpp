// The reporting server's paths and answers.
#include "server/ReportServer.h"

#include "server/DashboardPage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

// Answers the reporting server's HTTP requests and stores what they carry. Handle picks the answer
// by path and method; the handlers behind it check their input, write to the store and build the
// response. Bind opens the store before the socket, so a served request finds a store that is
// already open. Several workers may be inside Handle at once, which is why the event and sign-up
// counters are atomic and each request takes its number in a single increment.
int64_t Now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// The whole text must be one number that fits: "12x", "+5" and an empty text fail, "-5" passes.
// After a failure `out` may still have changed, since "12x" stores 12 before the end check.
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

// Resets `out` first, so a rejected text leaves a rule that hits nothing. "every:3" splits into
// the name "every" and n = 3; "every:0" is refused because no request is the 0th.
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
    // The missing colon is tested first, since colon + 1 would otherwise wrap to 0 and a bare "5"
    // would be parsed as its own number.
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

// "first:3" hits requests 1, 2 and 3; "every:3" hits 3, 6 and 9. The n > 0 test keeps a rule
// filled in without Parse from dividing by zero.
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

// mHttp is set up from mOptions because the parameter has been moved from by then; this relies on
// mOptions being declared before mHttp. The handler keeps `this`, so the object must stay where it
// is. mStore is also declared before mHttp and therefore outlives it on destruction.
ReportServer::ReportServer(Options options)
    : mOptions(std::move(options)), mHttp(LimitsOf(mOptions), [this](const HttpRequest& req) { return Handle(req); }) {
    if (mOptions.delayMs < 0) mOptions.delayMs = 0;
    if (mOptions.delayMs > 60000) mOptions.delayMs = 60000;
}

ReportServer::~ReportServer() { Stop(); }

std::string ReportServer::url() const { return "http://" + mOptions.host + ":" + std::to_string(mPort); }

bool ReportServer::OpenStore(std::string& error) {
    if (!mOptions.db.empty()) {
        return mStore.Open(mOptions.db, error);
    }
    std::error_code ec;
    // A failure here is not reported by itself; whether the store opens decides the result.
    std::filesystem::create_directories(mOptions.dataDir, ec);
    return mStore.Open("sqlite:" + (std::filesystem::path(mOptions.dataDir) / "reports.db").string(), error);
}

bool ReportServer::Bind(std::string& error) {
    if (mOptions.port < 0 || mOptions.port > 65535) {
        error = "port " + std::to_string(mOptions.port) + " is not a port (0-65535)";
        return false;
    }
    if (!OpenStore(error)) return false;
    if (!mHttp.Bind(mOptions.host, mOptions.port, error)) return false;
    // Read back from the socket, since option port 0 lets the system choose. Until then url() ends
    // in ":0".
    mPort = mHttp.port();
    return true;
}

void ReportServer::Listen() { mHttp.Run(); }

// Binding on the caller's thread lets failures be returned directly and makes port() valid before
// the serving thread exists.
bool ReportServer::Start(std::string& error) {
    if (!Bind(error)) return false;
    mThread = std::thread([this] { Listen(); });
    return true;
}

void ReportServer::RequestStop() { mHttp.RequestStop(); }

// May be called repeatedly, as the destructor does after an explicit Stop. When Listen runs on the
// caller's own thread there is nothing to join, so this only asks the loop to end.
void ReportServer::Stop() {
    mHttp.RequestStop();
    if (mThread.joinable()) mThread.join();
}

HttpResponse ReportServer::Handle(const HttpRequest& req) {
    // Tested before the general method check, which would otherwise turn away the POST this path
    // needs.
    if (req.path == "/records") return req.method == "POST" ? OnRecords(req) : HttpResponse(405, "records are sent with POST\n");
    if (req.method != "GET" && req.method != "HEAD") return HttpResponse(405, "only GET is answered here\n");
    if (req.path == "/gmsse") return OnEvent(req);
    if (req.path == "/dt") return OnTime(req);
    if (req.path == "/signup.php") return OnSignup(req);
    if (req.path == "/health") {
        std::string error;
        if (mStore.Healthy(error)) return Text("OK");
        return HttpResponse(503, "database: " + error + "\n");
    }
    if (req.path == "/") return HttpResponse(200, StatusPage(req.Param("from"), req.Param("to")), "text/html; charset=utf-8");
    const std::string prefix = "/export/", suffix = ".csv";
    // The size test demands at least one character of table name: "/export/.csv" has exactly the
    // 12 characters of prefix and suffix and ends as 404.
    if (req.path.rfind(prefix, 0) == 0 && req.path.size() > prefix.size() + suffix.size() &&
        req.path.compare(req.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        const std::string table = req.path.substr(prefix.size(), req.path.size() - prefix.size() - suffix.size());
        std::string csv;
        if (DashboardPage(mStore, mOptions.bossStages).Csv(table, req.Param("from"), req.Param("to"), csv)) {
            HttpResponse r(200, std::move(csv), "text/csv; charset=utf-8");
            r.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + table + ".csv\"");
            return r;
        }
    }
    return HttpResponse(404, "not found\n");
}

// Reads the body line by line and sorts each line into readable or unreadable. One bad line does
// not spoil the upload; only a failing store turns the whole answer into 503.
HttpResponse ReportServer::OnRecords(const HttpRequest& req) {
    Delay();
    std::vector<ReportStore::Record> records;
    int unreadable = 0;
    size_t pos = 0;
    // Both kinds of line count towards the cap, so junk cannot prolong the loop; blank lines are
    // not counted.
    while (pos < req.body.size() && records.size() + unreadable < kMaxRecordsPerUpload) {
        size_t nl = req.body.find('\n', pos);
        if (nl == std::string::npos) nl = req.body.size();
        std::string line = req.body.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Parsing without exceptions yields a discarded value for bad JSON, and an overlong line
        // becomes null. Neither is an object, so the record keeps its empty fields and is rejected
        // below.
        const nlohmann::json j = line.size() <= kMaxRecordBytes ? nlohmann::json::parse(line, nullptr, false) : nlohmann::json();
        const auto text = [&](const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string(); };
        ReportStore::Record r;
        if (j.is_object()) {
            r.rid = text("rid");
            r.player = text("player");
            r.sdk = text("sdk");
            r.call = text("call");
            if (j.contains("unix") && j["unix"].is_number_integer()) r.unix = j["unix"].get<int64_t>();
        }
        if (r.rid.empty() || r.rid.size() > 64 || r.player.size() > 128 || r.sdk.empty() || r.sdk.size() > 64 || r.call.empty() || r.call.size() > 64 ||
            r.unix <= 0) {
            ++unreadable;
            continue;
        }
        r.name = r.call.rfind("Mission", 0) == 0 ? text("mission") : text("event");
        if (r.name.size() > 128) r.name.resize(128);
        if (r.call.rfind("Mission", 0) == 0) {
            int64_t stage = 0;
            if (ParseInt(r.name, stage) && stage > 0 && stage <= 1000000) r.stage = stage;
        }
        if (r.call == "SessionEnd" && j.contains("time") && j["time"].is_number()) {
            const double t = j["time"].get<double>();
            // The bounds keep the cast within range; 12.9 is stored as 12, while negative or huge
            // times become 0.
            r.value = t > 0 && t < 1e9 ? static_cast<int64_t>(t) : 0;
        }
        r.body = std::move(line);
        records.push_back(std::move(r));
    }
    const int added = mStore.AddRecords(records, Now());
    if (added < 0) return HttpResponse(503, "database unavailable\n");
    // With six lines, two of them unreadable and one of the other four already stored, the answer
    // is "OK 3 1 2".
    return Text("OK " + std::to_string(added) + " " + std::to_string(static_cast<int>(records.size()) - added) + " " + std::to_string(unreadable));
}

// Sleeps on the calling thread, so a delayed request occupies its worker for the whole time.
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
    // Incomplete events take a number too: under "first:2", a malformed first request leaves only
    // the second to be hit.
    const int64_t count = ++mEventCount;
    ReportStore::Request r;
    r.received = Now();
    r.path = "/gmsse";
    r.query = QueryText(req);
    r.uid = req.Param("id");
    int64_t ec = -1, ts = 0;
    // Puts -1 back because a failed parse can leave leading digits behind.
    if (!ParseInt(req.Param("ec"), ec)) ec = -1;
    ParseInt(req.Param("ts"), ts);
    r.ts = ts;
    r.ed = req.Param("ed");
    if (r.ed.size() > kMaxStoredQuery) r.ed.resize(kMaxStoredQuery);
    const bool complete = ec >= 0 && !r.uid.empty();
    r.ec = complete ? ec : -1;
    // Drop is tried before refuse, so an event matching both is closed without an answer. It is
    // stored all the same.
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
    // The offset shifts only the time sent out; the stored `received` stays on the real clock.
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
    // With refuseSignups at 2, sign-ups 1 and 2 are refused and the third is the first that can
    // pass. One without an "adid" is refused but still uses up its number.
    const bool accepted = count > mOptions.refuseSignups && !req.Param("adid").empty();
    const std::string answer = accepted ? "OK|" + mOptions.attribution : "REFUSED";
    mStore.Add({Now(), "/signup.php", QueryText(req), answer, {}, -1, 0, {}});
    return Text(answer);
}

std::string ReportServer::StatusPage(const std::string& from, const std::string& to) {
    return DashboardPage(mStore, mOptions.bossStages).Html(from, to);
}
