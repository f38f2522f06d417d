// The reporting service against the local reporting server on 127.0.0.1.
#include "services/GMS.h"

#include "platform/Prefs.h"
#include "platform/Time.h"
#include "services/HttpClient.h"
#include "tests/services/ReportingFixture.h"

#include <httplib.h>

#include <chrono>

namespace {

using engine::Prefs;
using fmtest::ReportingTest;

// Tests look at both ends: what the server stored for an event, and what the service still holds
// in its resend queue.
class GMSTest : public ReportingTest {
protected:
    // Refused and unanswered requests are in this list too, so its size counts attempts, not
    // accepted events.
    std::vector<ReportStore::Request> Events() { return server->store().Requests("/gmsse"); }
    // Counts only events answered "OK" with the given code, so a refused try or an event of
    // another kind does not disturb the number.
    size_t Accepted(int code) {
        size_t n = 0;
        for (const auto& r : Events()) n += r.answer == "OK" && r.ec == code;
        return n;
    }
    // Uses a focus event, so queued test events are never counted as ticks. The time and payload
    // tell them apart.
    static GMSEvent Event(int32_t time, const std::string& data = "") {
        GMSEvent e;
        e.addtime = time;
        e.evt_code = GMS::EVT_FOCUS_GAIN;
        e.evt_data = data;
        return e;
    }
};

TEST_F(GMSTest, EveryQueryValueArrivesAsSentWithExactlyItsNineKeys) {
    StartServer();
    // Unescaped, this id would bring its own "gm" parameter and end the query at "#". The count of
    // nine keys and gm still being "1" below rule that out.
    Prefs::SetString(GMS::ADID_KEY, "ad&gm=9#frag ment");
    const std::string data = "a&b=c#d e\nf/é✓%";
    bool accepted = false;
    GMS::Instance().LogEvent(1700000000, GMS::EVT_FOCUS_LOSE, data, [&](bool ok) { accepted = ok; });
    ASSERT_TRUE(StepUntil([&] { return accepted; }));
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ed, data);
    EXPECT_EQ(events[0].ec, GMS::EVT_FOCUS_LOSE);
    httplib::Params params;
    // Decodes the raw query separately from the fields the store filled in. Repeated keys stay in
    // the result, so an extra one would show in the count.
    httplib::detail::parse_query_text(events[0].query, params);
    EXPECT_EQ(params.size(), 9u);
    EXPECT_EQ(params.find("ad")->second, "ad&gm=9#frag ment");
    EXPECT_EQ(params.find("gm")->second, "1");
    EXPECT_EQ(params.find("ts")->second, "1700000000");
    // An empty payload is an empty value, still present.
    EXPECT_NE(GMS::EventQuery(GMSEvent{}).find("&ed=&ts="), std::string::npos);
}

TEST_F(GMSTest, RefusedTickIsQueuedAndResentAndArrivesOnce) {
    ReportServer::Options o;
    o.refuse = RuleOf("first:1");
    StartServer(o);
    GMS& gms = GMS::Instance();
    gms.Init();
    // Both conditions are needed: the server has the request on record before the game has read
    // the refusal and put the event in the queue.
    ASSERT_TRUE(StepUntil([&] { return Events().size() >= 1 && gms.ResendCount() == 1; }));
    EXPECT_EQ(Events()[0].answer, "REFUSED");
    // Only an accepted tick sets the last tick time, so a refused one leaves it empty.
    EXPECT_FALSE(GMS::LastTickTime());
    // Resent once a second while online: accepted, and the queue is empty.
    ASSERT_TRUE(StepUntil([&] { return Accepted(GMS::EVT_TICK) >= 1 && gms.ResendCount() == 0; }));
    // Resends go out once a second, so three more seconds would show a second copy if the accepted
    // event were still queued.
    StepSeconds(3);
    const auto events = Events();
    EXPECT_EQ(Accepted(GMS::EVT_TICK), 1u);
    EXPECT_EQ(events[0].ts, events[1].ts);  // the same event, sent again
    EXPECT_EQ(gms.ResendCount(), 0u);
}

TEST_F(GMSTest, ResendWithoutAnswerKeepsTheEventFirstInLine) {
    ReportServer::Options o;
    o.drop = RuleOf("first:2");
    StartServer(o);
    GMS& gms = GMS::Instance();
    gms.PushResendEvt(Event(1700000001, "first"));
    gms.PushResendEvt(Event(1700000002, "second"));
    // Two resends get no answer (the connection closes); the events stay, in order.
    ASSERT_TRUE(StepUntil([&] { return Events().size() >= 2 && engine::WebRequest::ActiveCount() == 0; }));
    // Gives the game a few frames to handle the lost connection and put the event back, yet is far
    // shorter than the second until the next resend, which would take it out of the queue again.
    StepSeconds(0.1f);
    EXPECT_EQ(gms.ResendCount(), 2u);
    // Four requests: "first" dropped twice and then accepted, and "second" once. The later event
    // waits until the one ahead of it is accepted.
    ASSERT_TRUE(StepUntil([&] { return Events().size() == 4 && gms.ResendCount() == 0 && engine::WebRequest::ActiveCount() == 0; }));
    const auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].ed, "first");
    EXPECT_EQ(events[1].ed, "first");
    EXPECT_EQ(events[2].ed, "first");
    EXPECT_EQ(events[2].answer, "OK");
    EXPECT_EQ(events[3].ed, "second");
}

TEST_F(GMSTest, EventInFlightWhenTheGameEndsIsKept) {
    ReportServer::Options o;
    o.delayMs = 500;
    StartServer(o);
    GMS::Instance().PushResendEvt(Event(1700000001, "in flight"));
    // The resend leaves after about 1 s and its answer is held back 500 ms, so at 1.2 s the event
    // is out of the queue but unanswered. The restart must bring it back.
    StepSeconds(1.2f);  // the resend is on its way, its answer not yet back
    ASSERT_EQ(GMS::Instance().ResendCount(), 0u);
    Relaunch();
    GMSEvent e;
    ASSERT_TRUE(GMS::Instance().TryPopResendEvt(e));
    EXPECT_EQ(e.evt_data, "in flight");
}

TEST_F(GMSTest, QueueLinesKeepTheirPayloadAreCappedAndSurviveARestart) {
    GMS& gms = GMS::Instance();
    gms.PushResendEvt(Event(1700000000, "x&y\nz"));
    // Together with the event above this is one more than the queue holds, so the event of
    // 1700000000 is pushed out and 1700000001 becomes the first.
    for (int i = 1; i <= static_cast<int>(GMS::kMaxResendEvents); ++i) gms.PushResendEvt(Event(1700000000 + i));
    EXPECT_EQ(gms.ResendCount(), GMS::kMaxResendEvents);
    EXPECT_TRUE(log.Contains("resend queue full"));
    GMS::Instance().SaveQueue();
    Relaunch();

    GMS& again = GMS::Instance();
    EXPECT_EQ(again.ResendCount(), GMS::kMaxResendEvents);
    GMSEvent e;
    ASSERT_TRUE(again.TryPopResendEvt(e));
    EXPECT_EQ(e.addtime, 1700000001);  // the oldest went when the queue was full
    // Event() sets no uid, so the value found here does not come from the test.
    EXPECT_EQ(e.uid, GMS::UID());

    // A line with "&" and a newline in its payload is one line and comes back whole.
    GMSEvent back;
    ASSERT_TRUE(GMS::ParseResendLine(GMS::ResendLine(Event(5, "x&y\nz")), back));
    EXPECT_EQ(back.evt_data, "x&y\nz");
    // Damaged lines are dropped with a line in the log; the queue moves on.
    Prefs::SetString(GMS::RESEND_EVTS_KEY, "soon&3&a\n1700000000&3&ok\n");
    Prefs::Save();
    Relaunch();
    GMS& third = GMS::Instance();
    // False does not mean an empty queue: the line whose time is "soon" is used up by this call,
    // and the next call returns the good line behind it.
    EXPECT_FALSE(third.TryPopResendEvt(e));
    EXPECT_TRUE(log.Contains("damaged resend line"));
    ASSERT_TRUE(third.TryPopResendEvt(e));
    EXPECT_EQ(e.evt_data, "ok");
}

TEST_F(GMSTest, TicksOnNetworkGainAndAfterAnHourWithoutAnAcceptedTick) {
    using namespace std::chrono;
    // The device clock stands still (near the real time, so the server's clock keeps it).
    const int64_t start = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    system_clock::time_point now = system_clock::time_point(seconds(start));
    // The clock reads now by reference, so assigning to now later in the test moves the device's
    // time.
    tolvane::Utils::SetDeviceClock([&] { return now; });
    StartServer();
    // The override changes only what the game believes about its network. The local server still
    // answers, so the tick at start is accepted.
    engine::sdk::Device::SetReachabilityOverride(engine::sdk::NetworkReachability::NotReachable);
    GMS& gms = GMS::Instance();
    gms.Init();
    ASSERT_TRUE(StepUntil([&] { return GMS::LastTickTime().has_value(); }));  // the report check at start
    EXPECT_EQ(Accepted(GMS::EVT_TICK), 1u);
    EXPECT_EQ(GMS::LastTickTime(), start);

    // Offline: nothing is resent; back online: a tick at once.
    gms.PushResendEvt(Event(1));
    StepSeconds(2);
    EXPECT_EQ(gms.ResendCount(), 1u);
    engine::sdk::Device::SetReachabilityOverride(engine::sdk::NetworkReachability::ReachableViaCarrierDataNetwork);
    // The event queued while offline may go out as well, but it has another code and is not
    // counted as a tick.
    ASSERT_TRUE(StepUntil([&] { return Accepted(GMS::EVT_TICK) == 2 && engine::WebRequest::ActiveCount() == 0; }));
    // Lets the game store the time of the second tick before it is read below as the start of the
    // hour.
    StepSeconds(0.1f);

    // The report check ticks only once more than an hour passed since the last accepted tick.
    const int64_t last = *GMS::LastTickTime();
    // Exactly 3600 s is not yet more than an hour, so the count stays at 2. One second later the
    // third tick goes out.
    now = system_clock::time_point(seconds(last + 3600));
    gms.Report();
    StepSeconds(1);
    EXPECT_EQ(Accepted(GMS::EVT_TICK), 2u);
    now = system_clock::time_point(seconds(last + 3601));
    gms.Report();
    ASSERT_TRUE(StepUntil([&] { return GMS::LastTickTime() == last + 3601; }));
    EXPECT_EQ(Accepted(GMS::EVT_TICK), 3u);
    EXPECT_EQ(GMS::LastTickTime(), last + 3601);
}

TEST_F(GMSTest, ServerClockMovesTheGameClockOnlyWhenPlausible) {
    const struct {
        int64_t offset;
        bool moves;
    } cases[] = {{3, false}, {600, true}, {-600, true}, {20LL * 365 * 86400, false}, {-5LL * 365 * 86400, false}};
    for (const auto& c : cases) {
        // An offset left by the case before, such as 600, would fail the cases that expect none.
        tolvane::Utils::ResetServerTimeOffset();
        ReportServer::Options o;
        o.clockOffset = c.offset;
        StartServer(o);
        const int64_t before = server->store().CountPath("/dt");
        GMS::Instance().RequestDatetime();
        ASSERT_TRUE(StepUntil([&] { return server->store().CountPath("/dt") > before && engine::WebRequest::ActiveCount() == 0; }));
        StepSeconds(0.1f);
        // The clocks are read at different moments and in whole seconds, so up to two seconds of
        // difference is allowed.
        if (c.moves) EXPECT_NEAR(tolvane::Utils::serverTimeOffset(), static_cast<double>(c.offset), 2.0) << c.offset;
        else EXPECT_EQ(tolvane::Utils::serverTimeOffset(), 0.0) << c.offset;
    }
    // A device clock reset to 1970 follows the server whatever the distance.
    EXPECT_TRUE(GMS::PlausibleServerTime(1800000000, 0));
    // The server's time must make sense on its own: 100 s after 1970 is refused even when the
    // device clock reads 0.
    EXPECT_FALSE(GMS::PlausibleServerTime(100, 0));
}

TEST_F(GMSTest, GameAnalyticsAccountCarriesGroupAndAttributionCode) {
    engine::Settings::Set("attribution_sources", "organic, Facebook ,google,unity");
    // The code is the name's place in the list, counted from 1, with letter case and surrounding
    // blanks ignored. A name not in the list, or an empty one, gives 0.
    EXPECT_EQ(GMS::AttributionCode("GOOGLE"), 3);
    EXPECT_EQ(GMS::AttributionCode("facebook"), 2);
    EXPECT_EQ(GMS::AttributionCode("UNKNOW"), 0);
    EXPECT_EQ(GMS::AttributionCode(""), 0);

    Prefs::SetInt(ContrastTest::CONTRAST_TEST_KEY(), 8);
    Prefs::SetString(GMS::ATTR_KEY, "Google");
    GMS::Instance().Init();
    // The account is not set at 9.5 s and is set once by 10.5 s. Its server "83" is group 8
    // followed by 3, the place of "Google" in the list.
    StepSeconds(9.5f);
    EXPECT_TRUE(Calls("game_analytics", "SetAccountGameServer").empty());
    StepSeconds(1);
    const auto calls = Calls("game_analytics", "SetAccountGameServer");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["server"], "83");
    EXPECT_EQ(Calls("game_analytics", "Init").at(0)["channel"], "CN");
}

TEST_F(GMSTest, HttpClientFormsAndErrorLines) {
    httplib::Server s;
    // Written on the server's thread and read by the test only after the join, so no lock is
    // needed.
    std::string formBody, putBody, putMethod;
    s.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        formBody = req.get_param_value("data");
        res.set_content("posted", "text/plain");
    });
    s.Put("/json", [&](const httplib::Request& req, httplib::Response& res) {
        putBody = req.body;
        res.set_content("put", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.set_keep_alive_max_count(1);
    const int port = s.bind_to_any_port("127.0.0.1");
    std::thread t([&] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    std::vector<std::string> answers;
    int failures = 0;
    HttpClient& http = HttpClient::Instance();
    // A byte that is not UTF-8 (outside text) goes out as U+FFFD.
    http.Post(base + "/form", nlohmann::json{{"k", "a&b\xff"}}, [&](const std::string& b) { answers.push_back(b); });
    // A JSON object goes out as the form field "data", while a string arrives as the body of a PUT
    // request.
    http.Post(base + "/json", std::string(R"({"x":1})"), [&](const std::string& b) { answers.push_back(b); });
    http.Get(base + "/missing", nullptr, [&](const std::string& b) { answers.push_back(b); }, [&](const std::string&) { ++failures; });
    http.Post(base + "/missing", std::string("{}"), [&](const std::string& b) { answers.push_back(b); }, [&](const std::string&) { ++failures; });
    // EXPECT rather than ASSERT: leaving the test here would skip stop() and join() and destroy a
    // running thread.
    EXPECT_TRUE(StepUntil([&] { return answers.size() + failures == 4; }));
    s.stop();
    t.join();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(formBody, "{\"k\":\"a&b\xef\xbf\xbd\"}");
    EXPECT_EQ(putBody, R"({"x":1})");
    EXPECT_TRUE(log.Contains("HttpClient Error: "));
    EXPECT_TRUE(log.Contains("HttpClient PostJson Error: "));
}

}  // namespace
