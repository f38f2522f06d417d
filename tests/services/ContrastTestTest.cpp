// Contrast test groups and the one-time sign-up, against a real local HTTP server.
#include "services/ContrastTest.h"

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/WebRequest.h"
#include "platform/sdk/Device.h"
#include "services/GMS.h"
#include "support/FlowTest.h"

#include <httplib.h>

#include <atomic>
#include <mutex>

namespace {

using engine::Prefs;

// The sign-up end point of the reporting server, answering with a scripted body or status.
class SignupServer {
public:
    // The handler runs on a server thread while the tests read from their own, so the two share
    // the fields below only under mMutex. The port is bound before the thread starts, so Url() is
    // valid as soon as the constructor returns.
    SignupServer() {
        mServer.Get("/signup.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueries.push_back(req.params);
            res.status = mStatus;
            res.set_content(mBody, "text/plain");
        });
        mServer.set_keep_alive_max_count(1);  // one request per connection: stop() need not wait for idle ones
        mPort = mServer.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop(), hence the thread. The wait that follows keeps a
        // test from sending to, or stopping, a server that is not running yet.
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind return, and the join then ends the thread before the members
    // its handler uses are destroyed. Destroying a thread that is still joinable would end the
    // process.
    ~SignupServer() {
        mServer.stop();
        mThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    // Body and status change under one lock, so a request cannot get the new body with the old
    // status. Leaving out the status sets it back to 200.
    void Answer(std::string body, int status = 200) {
        std::lock_guard<std::mutex> lock(mMutex);
        mBody = std::move(body);
        mStatus = status;
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mQueries.size();
    }
    // Returns a copy, so the caller needs no lock afterwards. An index that has not arrived yet
    // throws, which is why the tests assert Count() first.
    httplib::Params Query(size_t i) {
        std::lock_guard<std::mutex> lock(mMutex);
        return mQueries.at(i);
    }

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::vector<httplib::Params> mQueries;
    std::string mBody = "OK";
    int mStatus = 200;
};

// Keeps a missing key apart from an empty value: "andmd5" is expected to be sent with nothing in
// it, and a query without it would give "<absent>".
std::string Param(const httplib::Params& p, const std::string& key) {
    auto it = p.find(key);
    return it == p.end() ? "<absent>" : it->second;
}

class ContrastTestTest : public fmtest::FlowTest {};

TEST_F(ContrastTestTest, GroupsDrawValidateAndSwitch) {
    for (uint64_t seed = 0; seed < 200; ++seed) {
        engine::Random::Seed(seed);
        ASSERT_EQ(ContrastTest::RandomGroupId(), 8);
    }
    // The group comes from outside the game's seeded stream: drawing it moves no later game draw.
    engine::Random::Seed(5);
    // If drawing the group used up a number of the seeded stream, the draw after it would be the
    // stream's second and differ from this one. The wide range makes a chance match very unlikely.
    const int firstDraw = engine::Random::Range(0, 1 << 30);
    engine::Random::Seed(5);
    ContrastTest::RandomGroupId();
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), firstDraw);
    EXPECT_TRUE(ContrastTest::ValidateGroupId(8));
    EXPECT_FALSE(ContrastTest::ValidateGroupId(-1));
    EXPECT_FALSE(ContrastTest::Has(ContrastTest::PLAY_AD));  // no group yet

    // The constructor sets static switches, so its effect outlives the object. The unknown group
    // comes first: both switches are seen false here, so the true values after group 8 must come
    // from that constructor.
    ContrastTest unknown(7);
    EXPECT_TRUE(log.Contains("Unknow constrast test group id:7"));
    EXPECT_FALSE(ContrastTest::PlayAD);
    EXPECT_FALSE(ContrastTest::OverwriteTableData);
    SaveManager::Instance().Init();
    EXPECT_FALSE(SaveManager::Instance().globalConfig.sendSignUp);  // stopped before the sign-up

    ContrastTest normal(8);
    EXPECT_TRUE(ContrastTest::PlayAD);
    EXPECT_TRUE(ContrastTest::OverwriteTableData);
    EXPECT_TRUE(ContrastTest::Has(1));
    EXPECT_FALSE(ContrastTest::Has(3));
    EXPECT_EQ(ContrastTest::mTestGroupId, 8);
}

TEST_F(ContrastTestTest, SignupIsMarkedSentOnDiskBeforeTheRequestAndOnlyOncePerInstall) {
    // A launch without a server sends nothing and so does not mark the sign-up as sent.
    engine::Settings::Set("server_url", "");
    { ContrastTest t(8); }
    Step(30);
    EXPECT_TRUE(log.Contains("no reporting server configured"));
    // Closing and opening again makes the check read the saved flag rather than the one in memory.
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    EXPECT_FALSE(SaveManager::Instance().globalConfig.sendSignUp);
    Relaunch();

    SignupServer server;
    // No frame is stepped between the constructor and the checks after it, so the flag cannot
    // depend on an answer. A game that ends before the answer comes therefore does not sign up a
    // second time.
    engine::Settings::Set("server_url", server.Url());
    { ContrastTest t(8); }
    // The flag is on disk already, before the advertising id even answered.
    EXPECT_EQ(server.Count(), 0u);
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    EXPECT_TRUE(SaveManager::Instance().globalConfig.sendSignUp);

    // The key appears once the answer has been handled, whatever its content: the default body
    // "OK" names no source, and "UNKNOW" is stored.
    ASSERT_TRUE(StepUntil([&] { return Prefs::HasKey(GMS::ATTR_KEY); }));
    ASSERT_EQ(server.Count(), 1u);
    const auto q = server.Query(0);
    EXPECT_EQ(Param(q, "adid"), engine::sdk::Device::AdvertisingId());
    EXPECT_EQ(Param(q, "andmd5"), "");
    EXPECT_EQ(Param(q, "taid"), "1");
    EXPECT_EQ(Param(q, "gameid"), "4");

    // The saved flag outlives the restart, so the same group built again sends nothing in 30
    // frames and the count stays at 1.
    Relaunch();
    { ContrastTest again(8); }
    Step(30);
    EXPECT_EQ(server.Count(), 1u);
}

TEST_F(ContrastTestTest, AnswersStoreTheAttributionAndARefusalIsSentAgainAfterFiveSeconds) {
    struct Case {
        const char* body;
        const char* stored;
        bool retried;
    };
    const Case cases[] = {
        {"ok|organic_ads", "organic_ads", false},  // letter case of OK is ignored
        {"  OK|social \r\n", "social", false},     // trimmed
        {"OK", "UNKNOW", false},
        {"OK|referral|extra", "referral", false},  // the second part only
        {"NO|organic_ads", "UNKNOW", true},
        {"", "UNKNOW", true},
    };
    // Case holds bare pointers, so this string has to live as long as the table that points into
    // it.
    const std::string hugeSource = "OK|" + std::string(60000, 'x');
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({hugeSource.c_str(), "UNKNOW", false});  // accepted, but nothing that size is stored
    SignupServer server;
    engine::Settings::Set("server_url", server.Url());
    for (const Case& c : all) {
        // Cut to 40 characters, or a failure in the last case would print its body of 60003.
        SCOPED_TRACE(std::string(c.body).substr(0, 40));
        // Without this the wait below would end at once on the value left by the previous case.
        Prefs::DeleteKey(GMS::ATTR_KEY);
        server.Answer(c.body);
        // One server serves the whole table and a refused case adds two requests, so counts are
        // compared with the number at the case's start.
        const size_t before = server.Count();
        ContrastTest::SignupWithAttr("dev-1");
        ASSERT_TRUE(StepUntil([&] { return Prefs::HasKey(GMS::ATTR_KEY); }));
        const float answeredAt = engine::Time::time();
        EXPECT_EQ(Prefs::GetString(GMS::ATTR_KEY), c.stored);
        Prefs::Close();  // written through at once
        EXPECT_EQ(Prefs::GetString(GMS::ATTR_KEY), c.stored);

        server.Answer("OK|later");  // so a retry ends the loop
        // Just short of the five-second retry, so even a refused sign-up has been sent only once.
        // The other branch goes on to 5.9 s, past the moment a retry would have come.
        StepSeconds(4.9f);
        EXPECT_EQ(server.Count(), before + 1);
        if (c.retried) {
            ASSERT_TRUE(StepUntil([&] { return Prefs::GetString(GMS::ATTR_KEY) == "later"; }));
            EXPECT_GE(engine::Time::time() - answeredAt, ContrastTest::kSignupRetrySeconds);
            EXPECT_EQ(server.Count(), before + 2);
        } else {
            StepSeconds(1.0f);
            EXPECT_EQ(server.Count(), before + 1);
        }
    }
}

TEST_F(ContrastTestTest, FailedRequestsStoreNothingAndAreNotRepeated) {
    SignupServer server;
    // The body alone would be accepted, so an empty attribution key shows that the status decides.
    // The six seconds below outlast the retry delay that a refusal would start.
    server.Answer("OK|organic", 500);
    engine::Settings::Set("server_url", server.Url());
    ContrastTest::SignupWithAttr("dev-1");
    ASSERT_TRUE(StepUntil([&] { return log.Contains("HttpClient Error"); }));
    StepSeconds(6);
    EXPECT_FALSE(Prefs::HasKey(GMS::ATTR_KEY));
    EXPECT_EQ(server.Count(), 1u);

    // No server configured (the default): logged, the game goes on.
    log.Clear();
    engine::Settings::Set("server_url", "");
    ContrastTest::SignupWithAttr("dev-1");
    EXPECT_TRUE(log.Contains("no reporting server configured"));
    // Nothing listens here: a network error.
    log.Clear();
    // The log was cleared because the error line of the first request would otherwise satisfy this
    // wait at once.
    engine::Settings::Set("server_url", "http://127.0.0.1:1");
    ContrastTest::SignupWithAttr("dev-1");
    ASSERT_TRUE(StepUntil([&] { return log.Contains("HttpClient Error"); }));
    EXPECT_FALSE(Prefs::HasKey(GMS::ATTR_KEY));
}

TEST_F(ContrastTestTest, OutsideTextInTheAdvertisingIdCannotChangeTheQuery) {
    SignupServer server;
    engine::Settings::Set("server_url", server.Url());
    // Sent raw, "&gameid=9" would add a parameter, "#" would cut off the rest, "%41" would arrive
    // as "A" and "+" as a space.
    const std::string adid = "a b&gameid=9#x?y=%41+";
    EXPECT_EQ(ContrastTest::SignupUrl(adid).find_first_of(" #+", ContrastTest::SignupUrl(adid).find('?')), std::string::npos);
    ContrastTest::SignupWithAttr(adid);
    ASSERT_TRUE(StepUntil([&] { return Prefs::HasKey(GMS::ATTR_KEY); }));
    ASSERT_EQ(server.Count(), 1u);
    const auto q = server.Query(0);
    EXPECT_EQ(Param(q, "adid"), adid);
    EXPECT_EQ(Param(q, "gameid"), "4");
    // Params keeps repeated keys, so a smuggled second gameid would make this five.
    EXPECT_EQ(q.size(), 4u);
}

}  // namespace
