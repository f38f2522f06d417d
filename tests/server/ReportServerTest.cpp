// The local reporting server: its answers, rules, storage and page, on 127.0.0.1.
#include "server/ReportServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <unistd.h>

namespace {

class ReportServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("fm-server-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    void Start(ReportServer::Options o) {
        o.dataDir = dir;
        o.keepAlive = false;
        server = std::make_unique<ReportServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    std::string Get(const std::string& target) {
        auto r = client->Get(target.c_str());
        return r ? r->body : "<no answer>";
    }
    static ReportServer::Rule R(const std::string& t) {
        ReportServer::Rule r;
        std::string e;
        EXPECT_TRUE(ReportServer::Rule::Parse(t, r, e)) << e;
        return r;
    }
    std::string dir;
    std::unique_ptr<ReportServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ReportServerTest, RulesPickTheirRequests) {
    const struct {
        const char* rule;
        int64_t count, ec;
        bool hits;
    } cases[] = {{"none", 1, 2, false}, {"all", 7, 2, true},     {"first:2", 2, 2, true},  {"first:2", 3, 2, false},
                 {"every:3", 6, 2, true}, {"every:3", 4, 2, false}, {"code:2", 9, 2, true}, {"code:2", 9, 3, false}};
    for (const auto& c : cases) EXPECT_EQ(R(c.rule).Hits(c.count, c.ec), c.hits) << c.rule << " " << c.count;
    ReportServer::Rule r;
    std::string error;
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
    EXPECT_EQ(Get("/signup.php?adid=a&andmd5=&taid=1&gameid=4"), "OK|google");
    const std::string dt = Get("/dt");
    ASSERT_EQ(dt.size(), 20u) << dt;
    EXPECT_EQ(dt[10], 'T');
    EXPECT_EQ(dt.back(), 'Z');

    const auto events = server->store().Requests("/gmsse");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].ed, "<b>");
    EXPECT_EQ(events[2].query, "id=u1&ec=4&ed=%3Cb%3E&ts=1800000002");
    const std::string page = Get("/");
    EXPECT_NE(page.find("<td>2027-01-15</td><td>2</td><td>2</td><td>0</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>2027-01-15</td><td>4</td><td>0</td><td>1</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("sign-ups: 2"), std::string::npos);

    // What is stored survives a restart of the server.
    server.reset();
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
    auto big = client->Get(("/gmsse?id=u&ec=2&ed=" + std::string(20000, 'a')).c_str());
    ASSERT_TRUE(big);
    EXPECT_GE(big->status, 400);
    EXPECT_EQ(server->store().CountPath("/gmsse"), 2);
}

}  // namespace
