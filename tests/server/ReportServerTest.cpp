// The local reporting server: its answers, rules, storage and page, on 127.0.0.1.
#include "server/ReportServer.h"
#include "tests/server/ServerTest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Sends requests through an httplib client to a server in the test process, then compares the
// replies, the stored rows, the drawn page and the CSV exports. The fixture's Start hides the
// inherited one and also creates the client, so it has to run before Get or Post, and again after
// a restart. Most tests fix the days through timestamps in the data rather than the clock, which
// lets them expect exact dates, counts and percentages. The last test also opens the database
// directly, to set up an old schema and a newer one.
class ReportServerTest : public fmtest::ServerTest {
protected:
    void Start(ReportServer::Options o) {
        o.keepAlive = false;
        ServerTest::Start(o);
        // Made after the base Start, because the port is not known until the server listens.
        if (server) client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    std::string Post(const std::string& target, const std::string& body) {
        auto r = client->Post(target.c_str(), body, "application/x-ndjson");
        // A missing reply becomes ordinary text that a test can compare. The HTTP status is not
        // looked at here, so tests that need it call the client themselves.
        return r ? r->body : "<no answer>";
    }
    std::string Get(const std::string& target) {
        auto r = client->Get(target.c_str());
        return r ? r->body : "<no answer>";
    }
    static ReportServer::Rule R(const std::string& t) {
        ReportServer::Rule r;
        std::string e;
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // function returns a rule.
        EXPECT_TRUE(ReportServer::Rule::Parse(t, r, e)) << e;
        return r;
    }
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ReportServerTest, RulesPickTheirRequests) {
    const struct {
        const char* rule;
        // The count is the request's running number and ec its event code. every:3 hits 6 but not
        // 4, and first:2 hits 2 but not 3; code:2 looks at ec alone, so the count of 9 makes no
        // difference.
        int64_t count, ec;
        bool hits;
    } cases[] = {{"none", 1, 2, false}, {"all", 7, 2, true},     {"first:2", 2, 2, true},  {"first:2", 3, 2, false},
                 {"every:3", 6, 2, true}, {"every:3", 4, 2, false}, {"code:2", 9, 2, true}, {"code:2", 9, 3, false}};
    for (const auto& c : cases) EXPECT_EQ(R(c.rule).Hits(c.count, c.ec), c.hits) << c.rule << " " << c.count;
    ReportServer::Rule r;
    std::string error;
    // A missing number, a period of zero, a word for a number and a negative count must each fail
    // to parse.
    for (const char* bad : {"some", "first:", "every:0", "code:x", "first:-1"}) EXPECT_FALSE(ReportServer::Rule::Parse(bad, r, error)) << bad;
}

TEST_F(ReportServerTest, AnswersStoresAndCountsEveryPath) {
    ReportServer::Options o;
    o.refuse = R("code:4");
    o.refuseSignups = 1;
    o.attribution = "google";
    o.clockOffset = 3600;
    Start(o);
    EXPECT_EQ(Get("/gmsse?id=u1&ec=2&ed=&ts=1800000000"), "OK");
    EXPECT_EQ(Get("/gmsse?id=u1&ec=2&ed=x&ts=1800000001"), "OK");
    EXPECT_EQ(Get("/gmsse?id=u1&ec=4&ed=%3Cb%3E&ts=1800000002"), "REFUSED");
    EXPECT_EQ(Get("/gmsse?ec=2"), "REFUSED");  // no player id: not an event
    EXPECT_EQ(Get("/signup.php?adid=a&andmd5=&taid=1&gameid=4"), "REFUSED");
    // The same sign-up again: refuseSignups is 1, so only the first is refused and this one gets
    // the attribution.
    EXPECT_EQ(Get("/signup.php?adid=a&andmd5=&taid=1&gameid=4"), "OK|google");
    const std::string dt = Get("/dt");
    // Only the shape of the time is checked: 10 characters of date, a T, 8 of time and a Z make
    // 20.
    ASSERT_EQ(dt.size(), 20u) << dt;
    EXPECT_EQ(dt[10], 'T');
    EXPECT_EQ(dt.back(), 'Z');

    const auto events = server->store().Requests("/gmsse");
    // Refused requests are stored too, even the one without a player id, so all four are here.
    ASSERT_EQ(events.size(), 4u);
    // The ed column holds the decoded value, while query keeps the escapes as they were sent.
    EXPECT_EQ(events[2].ed, "<b>");
    EXPECT_EQ(events[2].query, "id=u1&ec=4&ed=%3Cb%3E&ts=1800000002");
    const std::string page = Get("/");
    // The cells are day, event code, accepted and refused. The request without an id also carried
    // code 2, yet this row shows no refusal, so it is left out of the table.
    EXPECT_NE(page.find("<td>2027-01-15</td><td>2</td><td>2</td><td>0</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>2027-01-15</td><td>4</td><td>0</td><td>1</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("sign-ups: 2"), std::string::npos);

    // What is stored survives a restart of the server.
    server.reset();
    // The folder and database are the same, and only SetUp empties them, so the four events must
    // still be there.
    Start(o);
    EXPECT_EQ(server->store().CountPath("/gmsse"), 4);
}

TEST_F(ReportServerTest, DroppedAnswersAndOversizedRequestsGetNoAnswer) {
    ReportServer::Options o;
    o.drop = R("first:1");
    Start(o);
    EXPECT_EQ(Get("/gmsse?id=u&ec=2&ts=1"), "<no answer>");
    EXPECT_EQ(Get("/gmsse?id=u&ec=2&ts=1"), "OK");
    // The page counts the unanswered one apart from refusals.
    EXPECT_NE(Get("/").find("<td>1970-01-01</td><td>2</td><td>1</td><td>0</td><td>1</td>"), std::string::npos) << Get("/");
    // This one does get a reply, an error status, so the client is called directly to read it.
    auto big = client->Get(("/gmsse?id=u&ec=2&ed=" + std::string(20000, 'a')).c_str());
    ASSERT_TRUE(big);
    EXPECT_GE(big->status, 400);
    // The dropped request is stored although its client heard nothing; the oversized one is not,
    // which leaves 2.
    EXPECT_EQ(server->store().CountPath("/gmsse"), 2);
}

// A record line as the game's uploader writes it.
std::string Line(const std::string& rid, const std::string& player, const std::string& call, const std::string& extra, int64_t unix) {
    // Nothing is escaped here, so arguments must not hold double quotes or backslashes, and extra
    // must bring its own leading comma. The closing newline separates the records of a batch.
    return "{\"rid\":\"" + rid + "\",\"player\":\"" + player + "\",\"sdk\":\"game_analytics\",\"call\":\"" + call + "\"" + extra +
           ",\"unix\":" + std::to_string(unix) + "}\n";
}

TEST_F(ReportServerTest, RecordsAreStoredOnceAndHostileOnesStayText) {
    Start({});
    const int64_t day = 1800000000;  // 2027-01-15
    const std::string batch = Line("r1", "p1", "MissionBegin", ",\"mission\":\"001\"", day) + Line("r2", "p1", "MissionFailed", ",\"mission\":\"001\"", day) +
                              Line("r3", "p1", "MissionBegin", ",\"mission\":\"001\"", day) + Line("r4", "p1", "MissionCompleted", ",\"mission\":\"001\"", day) +
                              Line("r5", "p2", "MissionBegin", ",\"mission\":\"001\"", day) + Line("r6", "p1", "MissionBegin", ",\"mission\":\"002\"", day + 60) +
                              Line("r7", "p1", "SessionEnd", ",\"time\":125.5", day + 90) + "not a record\n{\"rid\":\"x\"}\n" +
                              Line("r1", "p1", "MissionBegin", ",\"mission\":\"001\"", day);  // the same record again
    // The numbers are records stored, already known and rejected: r1 to r7 are new, the second r1
    // is known, and two lines are not valid records. Sent again, all 8 valid lines are known,
    // which gives 0 8 2.
    EXPECT_EQ(Post("/records", batch), "OK 7 1 2");
    // A resend of the whole batch (its answer was lost) stores nothing twice.
    EXPECT_EQ(Post("/records", batch), "OK 0 8 2");
    EXPECT_EQ(server->store().CountRecords(), 7);
    EXPECT_EQ(Get("/records"), "records are sent with POST\n");

    // Text meant for the SQL or the page stays text: stored as sent, drawn escaped.
    const std::string hostile = "x'); DROP TABLE records; --";
    EXPECT_EQ(Post("/records", Line(hostile, "<script>alert(1)</script>", "OnEvent", ",\"event\":\"<img src=x onerror=alert(1)>\"", day)), "OK 1 0 0");
    EXPECT_EQ(server->store().CountRecords(), 8);
    const std::string page = Get("/?from=%3Cscript%3E&to=2027-01-15");
    // This searches the whole page, so a script element of the page's own would fail it too.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    // The from parameter is echoed into the date field even though it is no date, so it must be
    // escaped there as well.
    EXPECT_NE(page.find("value=\"&lt;script&gt;\""), std::string::npos);

    const auto funnel = server->store().Funnel({});
    // Missions 001 and 002 give two stages; the OnEvent record adds none.
    ASSERT_EQ(funnel.size(), 2u);
    EXPECT_EQ(funnel[0].stage, 1);
    EXPECT_EQ(funnel[0].players, 2);
    // Begins r1, r3 and r5 make 3 attempts by 2 players; r4 is the win and r2 the loss.
    EXPECT_EQ(funnel[0].attempts, 3);
    EXPECT_EQ(funnel[0].won, 1);
    EXPECT_EQ(funnel[0].lost, 1);
    // The session of 125.5 seconds is read back as 125, its fraction dropped.
    EXPECT_EQ(server->store().SessionLengths({}), std::vector<int64_t>{125});
}

TEST_F(ReportServerTest, PageDrawsThePlotsForADateRangeAndExportsTheirTables) {
    ReportServer::Options o;
    o.bossStages = {2};
    Start(o);
    const int64_t jan15 = 1800000000, jan16 = jan15 + 86400, jan22 = jan15 + 7 * 86400;
    std::string batch;
    // Four players start on the 15th, p0 and p1 return on the 16th and p0 again on the 22nd: 4 + 2
    // + 1 = 7 records. Day 1 is therefore 2 of 4, 50 %, and day 7 is 1 of 4, 25 %.
    for (int p = 0; p < 4; ++p) {
        const std::string player = "p" + std::to_string(p);
        batch += Line(player + "a", player, "MissionBegin", ",\"mission\":\"001\"", jan15);
        if (p < 2) batch += Line(player + "b", player, "MissionBegin", ",\"mission\":\"002\"", jan16);  // two come back the next day
        if (p < 1) batch += Line(player + "c", player, "MissionBegin", ",\"mission\":\"003\"", jan22);  // one a week later
    }
    ASSERT_EQ(Post("/records", batch), "OK 7 0 0");
    EXPECT_EQ(Get("/health"), "OK");

    const std::string page = Get("/");
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("<title>2: 2 players (boss)</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<title>day 1: 50 %</title>"), std::string::npos);
    EXPECT_NE(page.find("<title>day 7: 25 %</title>"), std::string::npos);

    // Both ends of a range are included, and a missing end leaves it open. Retention picks players
    // by their first day but follows them past the range: the 15th alone still shows 2 and 1
    // returning. From the 16th on nobody is new, so that row is all zeros although p0 and p1
    // played.
    const struct {
        const char* target;
        const char* csv;
    } cases[] = {
        {"/export/funnel.csv", "stage,boss,players,attempts,won,lost\n1,0,4,4,0,0\n2,1,2,2,0,0\n3,0,1,1,0,0\n"},
        {"/export/funnel.csv?from=2027-01-16&to=2027-01-16", "stage,boss,players,attempts,won,lost\n2,1,2,2,0,0\n"},
        {"/export/funnel.csv?from=2027-01-17", "stage,boss,players,attempts,won,lost\n3,0,1,1,0,0\n"},
        {"/export/retention.csv?from=2027-01-15&to=2027-01-15", "new_players,day1,day7\n4,2,1\n"},
        {"/export/retention.csv?from=2027-01-16", "new_players,day1,day7\n0,0,0\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.target), c.csv) << c.target;
    auto missing = client->Get("/export/nothing.csv");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(ReportServerTest, SchemaIsMigratedAtStartAndANewerOneRefused) {
    // The old layout is written as a SQLite file, so with a shared database only a start on an
    // empty one is tried.
    if (!fmtest::TestDbUrl().empty()) {
        Start({});
    } else {
        // A database from before schema versions: its requests are kept.
        std::filesystem::create_directories(dir);
        std::string error;
        auto old = SqlDatabase::Open("sqlite:" + dir + "/reports.db", error);
        ASSERT_TRUE(old) << error;
        ASSERT_TRUE(old->Run("CREATE TABLE requests(id INTEGER PRIMARY KEY, received INTEGER NOT NULL, path TEXT NOT NULL, query TEXT NOT NULL,"
                             " answer TEXT NOT NULL, uid TEXT, ec INTEGER, ts INTEGER, ed TEXT)",
                             {}, nullptr, error))
            << error;
        ASSERT_TRUE(old->Run("INSERT INTO requests(received, path, query, answer) VALUES(1, '/dt', '', 'x')", {}, nullptr, error)) << error;
        // Closes this connection before the server opens and migrates the same file.
        old.reset();
        Start({});
        EXPECT_EQ(server->store().CountPath("/dt"), 1);
    }
    EXPECT_EQ(server->store().SchemaVersion(), ReportStore::kSchemaVersion);
    std::string error;
    auto db = SqlDatabase::Open(fmtest::TestDbUrl().empty() ? "sqlite:" + dir + "/reports.db" : fmtest::TestDbUrl(), error);
    ASSERT_TRUE(db) << error;
    // A version above the one this server knows, as a later release would leave behind.
    ASSERT_TRUE(db->Run("INSERT INTO schema_version(version, applied) VALUES(99, 0)", {}, nullptr, error)) << error;
    server.reset();
    ReportServer::Options o;
    o.dataDir = dir;
    o.db = fmtest::TestDbUrl();
    // Built by hand, since the fixture's Start asserts success and this start has to fail with a
    // message that says why.
    ReportServer newer(o);
    EXPECT_FALSE(newer.Start(error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

}  // namespace
