// The reporting service: ticks, the resend queue, the server clock and the game-analytics start.
#include "services/GMS.h"

#include "foundation/Utils.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "services/ContrastTest.h"
#include "services/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>

using engine::Log;
using engine::Prefs;
using engine::sdk::Device;
using tolvane::Utils;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Accepts a string only if all of it is one number in the 32-bit range: "12a", "+5", an empty
// string and an overflowing value all fail.
bool ParseInt32(const std::string& s, int32_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

std::string ServerUrl() { return engine::Settings::Get("server_url"); }

// Seconds since 1970 of a few fixed dates, for the plausibility of server answers.
constexpr int64_t kUnix2024 = 1704067200;  // 2024-01-01T00:00:00Z
constexpr int64_t kUnix2100 = 4102444800;  // 2100-01-01T00:00:00Z
// 366 days, so a difference of one full calendar year still passes when it holds a leap day.
constexpr int64_t kYear = 366LL * 24 * 3600;

}  // namespace

// ---- stored values ----

std::string GMS::UID() {
    // The id is made on the first call and saved at once, so that later calls and later runs
    // report the same install.
    std::string uid = Prefs::GetString(UID_KEY);
    if (uid.empty()) {
        uid = Utils::NewObjectId();
        Prefs::SetString(UID_KEY, uid);
        Prefs::Save();
    }
    return uid;
}

std::string GMS::ADID() {
    std::string id = Prefs::GetString(ADID_KEY);
    return id.empty() ? UID() : id;
}

// -1 when no group is stored under the key of the running version.
int GMS::ABTestId() { return static_cast<int>(Prefs::GetInt(ContrastTest::CONTRAST_TEST_KEY(), -1)); }

std::string GMS::Geo() {
    std::string geo = Prefs::GetString(GEO_KEY);
    if (!geo.empty()) return geo;
    return Device::SystemLanguage() == "ChineseSimplified" ? "CN" : "??";
}

std::optional<int64_t> GMS::LastTickTime() {
    // The key is tested rather than its value, so that "never ticked" stays distinct from a stored
    // time of 0.
    if (!Prefs::HasKey(TICK_KEY)) return std::nullopt;
    return Prefs::GetInt(TICK_KEY);
}

int GMS::AttributionCode(const std::string& name) {
    if (name.empty()) return 0;
    const auto sources = engine::Settings::GetList("attribution_sources");
    const std::string wanted = Lower(name);
    // The code is the position in the list plus one, regardless of case: the second source gives
    // 2. Entries past the fourth are ignored, which keeps the code a single digit for
    // StartGameAnalytics.
    for (size_t i = 0; i < sources.size() && i < 4; ++i)
        if (Lower(sources[i]) == wanted) return static_cast<int>(i) + 1;
    return 0;
}

// ---- start and frame ----

void GMS::Init() {
    // A second call would start a second set of the endless routines below.
    if (hasInit) return;
    const std::string server = ServerUrl();
    Log::Info("GMS Init: version {}, reporting server {}", Device::AppVersion(), server.empty() ? "none" : server);
    engine::sdk::SdkRecorder::Record("gms", "Init", {{"server", server}, {"version", Device::AppVersion()}});
    LoadQueue();
    // The advertising id, once: kept only when the user allows ad tracking.
    if (!Prefs::HasKey(ADID_KEY)) {
        Device::RequestAdvertisingIdentifierAsync([](const std::string& adid, bool tracking, const std::string&) {
            if (!tracking || adid.empty()) return;
            Prefs::SetString(ADID_KEY, adid);
            Prefs::Save();
        });
    }
    StartRoutine(Repeat(&GMS::RequestGeo, 0.0f, 30.0f));
    // Looks every 31 s whether a tick is due; Report sends one only when kTickIntervalSeconds have
    // passed since the last accepted tick.
    StartRoutine(Repeat(&GMS::Report, 0.0f, 31.0f));
    StartRoutine(Repeat(&GMS::RequestDatetime, 0.2f, 60.0f));
    StartRoutine(StartGameAnalytics());
    // Until this is set, Update sends no tick when the network state changes.
    hasInit = true;
}

engine::Routine GMS::Repeat(void (GMS::*fn)(), float first, float period) {
    // With first at 0 the method runs without an initial wait. The period is then counted from the
    // end of each call.
    if (first > 0) co_await engine::WaitForSeconds(first);
    for (;;) {
        (this->*fn)();
        co_await engine::WaitForSeconds(period);
    }
}

engine::Routine GMS::StartGameAnalytics() {
    const float start = engine::Time::time();
    // Region and attribution may never arrive, for instance offline, so the start waits for them
    // no longer than 10 s of game time and then uses what is stored.
    co_await engine::WaitUntil([this, start] { return engine::Time::time() - start >= 10.0f || (GeoUpdated && Prefs::HasKey(ATTR_KEY)); });
    auto& sdk = engine::sdk::GameAnalyticsSdk::Instance();
    sdk.Init(engine::Settings::Get("game_analytics_app_id"), Geo());
    sdk.SetAccount(sdk.DeviceId(), engine::sdk::AccountType::Anonymous);
    // The default is 0 here, unlike the -1 of ABTestId, so that a missing group cannot make the
    // combined number below negative.
    const int64_t group = Prefs::GetInt(ContrastTest::CONTRAST_TEST_KEY(), 0);
    const int attribution = AttributionCode(Prefs::GetString(ATTR_KEY));
    // Group and source share one number, with the source as last digit: group 8 with source 2
    // gives "82", without a known source "80".
    sdk.SetAccountGameServer(std::to_string(group * 10 + attribution));
}

void GMS::Update() {
    // 1. The network came back (or is there on the first frame): tick at once.
    const int state = static_cast<int>(Device::InternetReachability());
    // Any change to a connected state ticks, also one from one kind of connection to another.
    if (state != _lastNetworkState) {
        if (state != 0 && hasInit) Tick();
        _lastNetworkState = state;
    }
    // Stands before the offline return, so that queue changes held back by the save interval are
    // written without a network too.
    if (mQueueDirty && engine::Time::realtimeSinceStartup() - mLastQueueSave >= kQueueSaveInterval) SaveQueue();
    // 2. Offline: nothing more.
    if (state == 0) return;
    // 3. One refused event again, at most once a second, one at a time.
    const float now = engine::Time::time();
    if (now - lastResendTime > 1.0f) {
        // lastResendTime moves on even while a resend is still in flight, so the next try comes
        // about a second later and not on the next frame.
        if (!mResendInFlight) ResendEvent();
        lastResendTime = now;
    }
}

void GMS::OnDestroy() {
    // The last chance to write changes that the save interval was still holding back.
    if (mQueueDirty) SaveQueue();
}

// ---- events ----

void GMS::Tick() {
    if (mTickInFlight) return;
    // Set before Send, because without a server Send calls the no-answer callback before it
    // returns. Set afterwards, the flag would stay true and block all later ticks.
    mTickInFlight = true;
    engine::Ref<GMS> self(this);
    GMSEvent evt = Fill(Utils::timestamp(), EVT_TICK, "");
    Send(
        evt,
        [self](bool accepted) {
            GMS* gms = self.Get();
            if (!gms) return;
            gms->mTickInFlight = false;
            // Only an accepted tick moves the stored time. After a refusal Send has queued the
            // event, and Report still finds a tick due.
            if (accepted) gms->UpdateLastTickTime();
        },
        [self] {
            if (GMS* gms = self.Get()) gms->mTickInFlight = false;
        });
}

void GMS::Report() {
    const auto last = LastTickTime();
    if (!last || Utils::timestamp() - *last > kTickIntervalSeconds) Tick();
}

void GMS::UpdateLastTickTime() {
    // Stores the moment of the answer, not the time the tick carried.
    Prefs::SetInt(TICK_KEY, Utils::timestamp());
    Prefs::Save();
}

// Takes identity, platform, group and version as they are at the time of the call; only time, code
// and data come from the caller. PopHead relies on this to complete a stored line.
GMSEvent GMS::Fill(int64_t timestamp, int evtCode, const std::string& evtData) const {
    GMSEvent evt;
    evt.uid = UID();
    evt.ad_id = ADID();
    evt.pf = Device::PlatformCode();
    evt.abtest_id = ABTestId();
    evt.game_ver = Device::AppVersion();
    evt.evt_code = evtCode;
    evt.evt_data = evtData;
    evt.addtime = static_cast<int32_t>(timestamp);
    evt.gms_ver = GMS_VER;
    return evt;
}

void GMS::LogEvent(int evtCode, const std::string& evtData, Respond respond) { LogEvent(Utils::timestamp(), evtCode, evtData, std::move(respond)); }

void GMS::LogEvent(int64_t timestamp, int evtCode, const std::string& evtData, Respond respond) {
    LogEvent(Fill(timestamp, evtCode, evtData), std::move(respond));
}

// Passes no callback for a missing answer: an event logged this way is queued when the server
// refuses it, but not when the request fails.
void GMS::LogEvent(const GMSEvent& evt, Respond respond) { Send(evt, std::move(respond), {}); }

// There are three outcomes. "OK" calls respond(true); any other body queues the event and calls
// respond(false); no server or a failed request calls only onNoAnswer and queues nothing, which
// leaves that decision to the caller.
void GMS::Send(const GMSEvent& evt, Respond respond, std::function<void()> onNoAnswer) {
    const std::string server = ServerUrl();
    if (server.empty()) {
        // Warned once per object, since events and ticks keep coming while no server is
        // configured.
        if (!mWarnedNoServer) Log::Warning("GMS: no reporting server configured (setting server_url); events are not sent");
        mWarnedNoServer = true;
        if (onNoAnswer) onNoAnswer();
        return;
    }
    engine::Ref<GMS> self(this);
    HttpClient::Instance().Get(
        server + URI + EventQuery(evt), nullptr,
        [self, evt, respond = std::move(respond)](const std::string& body) {
            const bool accepted = body == "OK";
            // The event is queued before respond runs. ResendEvent depends on this order: its
            // callback drops the in-flight copy, and by then the event is back in the queue.
            if (!accepted)
                if (GMS* gms = self.Get()) gms->PushResendEvt(evt);
            if (respond) respond(accepted);
        },
        [onNoAnswer = std::move(onNoAnswer)](const std::string&) {
            if (onNoAnswer) onNoAnswer();
        });
}

std::string GMS::EventQuery(const GMSEvent& evt) {
    auto e = HttpClient::EscapeURL;
    // Texts are escaped so that an & or = inside them cannot start another parameter; numbers need
    // no escaping.
    return "?id=" + e(evt.uid) + "&ad=" + e(evt.ad_id) + "&pf=" + std::to_string(evt.pf) + "&ab=" + std::to_string(evt.abtest_id) +
           "&gv=" + e(evt.game_ver) + "&ec=" + std::to_string(evt.evt_code) + "&ed=" + e(evt.evt_data) + "&ts=" + std::to_string(evt.addtime) +
           "&gm=" + std::to_string(evt.gms_ver);
}

// ---- the resend queue ----

std::string GMS::ResendLine(const GMSEvent& evt) {
    // Time, code and escaped data. Code 5 at time 1700000000 with data "a&b" becomes
    // "1700000000&5&a%26b". Escaping also keeps line breaks out, on which LoadQueue splits the
    // stored text.
    return std::to_string(evt.addtime) + "&" + std::to_string(evt.evt_code) + "&" + HttpClient::EscapeURL(evt.evt_data);
}

// Changes evt only after both numbers have parsed, so a damaged line leaves it untouched. A line
// with no second & is valid and has empty data.
bool GMS::ParseResendLine(const std::string& line, GMSEvent& evt) {
    const size_t a = line.find('&');
    if (a == std::string::npos) return false;
    const size_t b = line.find('&', a + 1);
    int32_t time = 0, code = 0;
    if (!ParseInt32(line.substr(0, a), time)) return false;
    if (!ParseInt32(line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1), code)) return false;
    evt.addtime = time;
    evt.evt_code = code;
    evt.evt_data = b == std::string::npos ? std::string() : HttpClient::UnEscapeURL(line.substr(b + 1));
    return true;
}

void GMS::LoadQueue() {
    // Each method that reads or changes the queue calls this first, so the stored events are read
    // once, whichever method comes first. A second load would discard the changes made since.
    if (mQueueLoaded) return;
    mQueueLoaded = true;
    mQueue.clear();
    const std::string text = Prefs::GetString(RESEND_EVTS_KEY);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The last line may lack its line break; the end of the text closes it then.
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        // Blank lines are skipped here, otherwise they would be reported later as damaged.
        if (!line.empty()) mQueue.push_back(std::move(line));
        pos = nl + 1;
    }
    while (mQueue.size() > kMaxResendEvents) mQueue.pop_front();
}

void GMS::QueueChanged() {
    std::string text;
    // The event being resent is no longer in mQueue but is stored ahead of it. If the app ends
    // before the answer, the next run loads it as the first in line.
    if (!mInFlightLine.empty()) text = mInFlightLine + '\n';
    for (const auto& l : mQueue) {
        text += l;
        text += '\n';
    }
    // The preference is updated on every change, but written out at most once per
    // kQueueSaveInterval. mQueueDirty tells Update to write the rest later.
    Prefs::SetString(RESEND_EVTS_KEY, text);
    mQueueDirty = true;
    if (engine::Time::realtimeSinceStartup() - mLastQueueSave >= kQueueSaveInterval) SaveQueue();
}

void GMS::SaveQueue() {
    mQueueDirty = false;
    mLastQueueSave = engine::Time::realtimeSinceStartup();
    Prefs::Save();
}

// An event being resent is not counted, as it has left mQueue.
size_t GMS::ResendCount() {
    LoadQueue();
    return mQueue.size();
}

void GMS::PushResendEvt(const GMSEvent& evt) {
    LoadQueue();
    // The limit applies to the data before escaping; the stored line can be longer.
    if (evt.evt_data.size() > kMaxQueuedDataBytes) {
        Log::Error("GMS: refused event (code {}, time {}) not queued: its data has {} bytes, more than {}", evt.evt_code, evt.addtime, evt.evt_data.size(),
                   kMaxQueuedDataBytes);
        return;
    }
    // A full queue gives up its oldest event for the new one, so its size never passes
    // kMaxResendEvents.
    if (mQueue.size() >= kMaxResendEvents) {
        Log::Warning("GMS: resend queue full ({} events): dropped the oldest, {}", kMaxResendEvents, mQueue.front());
        mQueue.pop_front();
    }
    mQueue.push_back(ResendLine(evt));
    QueueChanged();
}

void GMS::PushFront(const GMSEvent& evt) {
    LoadQueue();
    if (mQueue.size() >= kMaxResendEvents) return;  // the queue filled meanwhile: this one is the oldest
    mQueue.push_front(ResendLine(evt));
    QueueChanged();
}

bool GMS::TryPopResendEvt(GMSEvent& evt) {
    LoadQueue();
    if (mQueue.empty()) return false;
    const bool ok = PopHead(evt);
    // Also needed when the line was damaged: it has left mQueue and must leave the stored text
    // too, or it would come back on the next launch.
    QueueChanged();
    return ok;
}

// The queue must not be empty; both callers check that. The head is removed even if it cannot be
// parsed, so a damaged line cannot block those behind it. Storing the change is left to the
// caller.
bool GMS::PopHead(GMSEvent& evt) {
    const std::string line = mQueue.front();
    mQueue.pop_front();
    // A line holds only time, code and data. The other fields are filled with today's values, so
    // an event queued before an update is resent with the new version.
    GMSEvent parsed = Fill(0, 0, "");
    if (!ParseResendLine(line, parsed)) {
        Log::Error("GMS: dropped a damaged resend line: {}", line);
        return false;
    }
    evt = parsed;
    return true;
}

void GMS::ResendEvent() {
    LoadQueue();
    // Without a server the queue is left alone; otherwise its head would be taken out, put back
    // and stored again every second.
    if (mQueue.empty() || ServerUrl().empty()) return;
    GMSEvent evt;
    const bool ok = PopHead(evt);
    if (ok) {
        // Both fields are set before QueueChanged, which stores mInFlightLine, and before Send,
        // whose callbacks clear them.
        mResendInFlight = true;
        mInFlightLine = ResendLine(evt);
    }
    // One change of the stored queue: the event moves from the queue to "in flight", still stored.
    QueueChanged();
    // A damaged line was dropped and nothing is in flight, so the next event gets its turn at a
    // later resend.
    if (!ok) return;
    engine::Ref<GMS> self(this);
    Send(
        evt,
        [self](bool) {
            GMS* gms = self.Get();
            if (!gms) return;
            // Accepted, or refused and queued again at the end.
            gms->mResendInFlight = false;
            // Cleared before QueueChanged, so that the stored text is rebuilt without the
            // in-flight copy.
            gms->mInFlightLine.clear();
            gms->QueueChanged();
        },
        [self, evt] {
            GMS* gms = self.Get();
            if (!gms) return;
            gms->mResendInFlight = false;
            // Cleared before PushFront, which stores the queue: otherwise the same event would be
            // stored twice, as in flight and as head.
            gms->mInFlightLine.clear();
            // No answer: the event was not delivered; it stays first in line.
            gms->PushFront(evt);
        });
}

// ---- region and clock ----

void GMS::RequestGeo() {
    if (Prefs::GetString(GEO_KEY) != "CN") Prefs::SetString(GEO_KEY, "CN");
}

bool GMS::PlausibleServerTime(int64_t serverUnix, int64_t deviceUnix) {
    // The bounds are half-open: the first second of 2024 passes, the first second of 2100 does
    // not.
    if (serverUnix < kUnix2024 || serverUnix >= kUnix2100) return false;
    if (deviceUnix < kUnix2024) return true;  // the device clock itself is off (a reset phone says 1970)
    // Both directions are tested: a server time two years ahead of the device fails as one two
    // years behind does, while a few hours of difference pass.
    return serverUnix - deviceUnix <= kYear && deviceUnix - serverUnix <= kYear;
}

void GMS::RequestDatetime() {
    const std::string server = ServerUrl();
    if (server.empty()) return;
    HttpClient::Instance().Get(server + URI_DT, nullptr, [](const std::string& body) {
        std::chrono::system_clock::time_point t;
        if (Utils::ParseIso8601(body, t)) {
            using std::chrono::seconds;
            const int64_t serverUnix = std::chrono::duration_cast<seconds>(t.time_since_epoch()).count();
            // Takes the current offset out of the game time again. The server is thus judged
            // against the device's own clock, not against a clock that an earlier answer has
            // already moved.
            const int64_t deviceUnix = Utils::timestamp() - static_cast<int64_t>(Utils::serverTimeOffset());
            if (!PlausibleServerTime(serverUnix, deviceUnix)) {
                Log::Error("GMS: server time {} is implausible against the device clock; the game clock stays", body);
                return;
            }
        }
        Utils::SyncTime(body);  // logs an answer it cannot parse
    });
}
