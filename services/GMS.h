// The reporting service: presence ticks to the maker's server, the queue of refused events, the clock.
#pragma once

#include "foundation/MonoSingleten.h"
#include "services/GMSEvent.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Made on first use and kept across scenes. Init starts the timers: the region every 30 s, the
/// report check every 31 s (a tick when none was accepted for an hour), the server time every 60 s;
/// each frame it ticks when the network comes back and, while online, sends one refused event again
/// at most once a second. Refused events wait in a queue in the preference store, so they survive a
/// restart of the game. The server's base URL is the "server_url" setting; without one nothing is sent.
class GMS final : public tolvane::MonoSingleten<GMS> {
    ENGINE_COMPONENT(GMS)
public:
    using Respond = std::function<void(bool accepted)>;

    static constexpr int GMS_VER = 1;
    static constexpr int GAME_ID = 4;
    static constexpr int EVT_SIGNUP = 1;
    static constexpr int EVT_TICK = 2;
    static constexpr int EVT_FOCUS_GAIN = 3;
    static constexpr int EVT_FOCUS_LOSE = 4;

    static constexpr const char* UID_KEY = "GMS_UID_NEW2";
    static constexpr const char* ADID_KEY = "GMS_ADID";
    static constexpr const char* GEO_KEY = "GMS_GEO";
    static constexpr const char* TICK_KEY = "GMS_TICK";
    static constexpr const char* RESEND_EVTS_KEY = "RESEND_EVTS_KEY";
    /// Preference key of the attribution source name written by the sign-up.
    static constexpr const char* ATTR_KEY = "ATTRIBUTION";

    static constexpr const char* URI = "/gmsse";
    static constexpr const char* URI_DT = "/dt";

    /// The queue keeps at most this many events; a refused event beyond it pushes out the oldest.
    static constexpr size_t kMaxResendEvents = 1000;
    /// Longest payload kept for resending, in bytes (the queue lives in the small preference store).
    static constexpr size_t kMaxQueuedDataBytes = 1024;
    /// Seconds without an accepted tick after which the report check ticks again.
    static constexpr int64_t kTickIntervalSeconds = 3600;
    /// Changes of the queue reach storage at most this often (real seconds), and when the service ends.
    static constexpr float kQueueSaveInterval = 2.0f;

    /// The player's reporting id; made and stored on first use.
    static std::string UID();
    /// The stored advertising id, or UID.
    static std::string ADID();
    /// This install's contrast group, -1 when none is stored.
    static int ABTestId();
    /// The stored region, else "CN" for a simplified-Chinese system and "??" otherwise.
    static std::string Geo();
    static bool IsChinese() { return Geo() == "CN"; }
    /// Time of the last tick the server accepted; none when no tick was ever accepted.
    static std::optional<int64_t> LastTickTime();
    /// The small code of an attribution source name (1 to 4, from the "attribution_sources" setting,
    /// letter case ignored); 0 when unknown or empty.
    static int AttributionCode(const std::string& name);

    /// Starts the service (called once at start-up).
    void Init();
    /// A presence event; once accepted its time becomes LastTickTime. Skipped while a tick is awaiting its answer.
    void Tick();
    void LogEvent(int evtCode, const std::string& evtData, Respond respond = {});
    void LogEvent(int64_t timestamp, int evtCode, const std::string& evtData, Respond respond = {});
    /// Sends the event; a refused one (an answer other than "OK") joins the resend queue.
    void LogEvent(const GMSEvent& evt, Respond respond = {});
    /// Sends the oldest queued event again; it goes back to the end when refused, back to the front when
    /// no answer came.
    void ResendEvent();
    /// Appends the event to the queue (dropping the oldest when full).
    void PushResendEvt(const GMSEvent& evt);
    /// Takes the oldest queued event; false when the queue is empty or its first line was damaged
    /// (that line is dropped with a log line).
    bool TryPopResendEvt(GMSEvent& evt);
    /// Ticks when no tick was accepted in the last hour.
    void Report();
    /// Stores the region.
    void RequestGeo();
    /// Asks the server for its time and corrects the game clock by it, unless the answer is implausible.
    void RequestDatetime();
    void UpdateLastTickTime();

    /// The query of an event: "?id=…&ad=…&pf=…&ab=…&gv=…&ec=…&ed=…&ts=…&gm=…", every value percent-encoded.
    static std::string EventQuery(const GMSEvent& evt);
    /// One queue line: time, "&", code, "&", the payload percent-encoded (so it holds no "&" or newline).
    static std::string ResendLine(const GMSEvent& evt);
    /// Fills time, code and payload from a queue line; false when the line is damaged.
    static bool ParseResendLine(const std::string& line, GMSEvent& evt);
    /// True when a server time (Unix seconds) may move the game clock: not before 2024, not after
    /// 2100, and within a year of the device clock unless the device clock itself is before 2024.
    static bool PlausibleServerTime(int64_t serverUnix, int64_t deviceUnix);

    /// Events waiting in the resend queue.
    size_t ResendCount();
    /// Writes pending queue changes to storage now.
    void SaveQueue();

    bool hasInit = false;
    /// Network reachability seen last frame (0 none, 1 carrier data, 2 local network).
    int _lastNetworkState = 0;
    /// Game time of the last resend attempt.
    float lastResendTime = 0;
    /// Nothing sets it; the game-analytics start waits its 10 s.
    bool GeoUpdated = false;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Send(const GMSEvent& evt, Respond respond, std::function<void()> onNoAnswer);
    GMSEvent Fill(int64_t timestamp, int evtCode, const std::string& evtData) const;
    engine::Routine Repeat(void (GMS::*fn)(), float first, float period);
    engine::Routine StartGameAnalytics();
    void LoadQueue();
    void QueueChanged();
    void PushFront(const GMSEvent& evt);
    bool PopHead(GMSEvent& evt);

    std::deque<std::string> mQueue;
    /// The line of the event being resent: stored with the queue until its answer came, so an
    /// event in flight when the game ends is not lost.
    std::string mInFlightLine;
    bool mQueueLoaded = false;
    bool mQueueDirty = false;
    float mLastQueueSave = -1e9f;
    bool mTickInFlight = false;
    bool mResendInFlight = false;
    bool mWarnedNoServer = false;
};
