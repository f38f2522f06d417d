// Two server processes on one database, one killed with SIGKILL in the middle of a load: every
// record a client was told "OK" for is stored, and with the clients sending again to the other
// server (as a load balancer would route them) every record is stored exactly once.
#include "server/ReportStore.h"
#include "server/ServerProcess.h"
#include "tests/server/TestDatabase.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

ServerProcess Spawn(const std::string& db, const std::string& log) {
    return ServerProcess::Spawn(std::string(FM_BINARY_DIR) + "/fortmerge-server", db, {}, log, log + ".err");
}

TEST(TwoServersTest, KillingOneOfTwoServersDuringALoadLosesNothing) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("fm-two-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    fmtest::EmptyTestDb();
    const std::string db = fmtest::TestDbUrl().empty() ? "sqlite:" + dir + "/shared.db" : fmtest::TestDbUrl();
    ServerProcess a = Spawn(db, dir + "/a.log"), b = Spawn(db, dir + "/b.log");
    ASSERT_GT(a.port, 0);
    ASSERT_GT(b.port, 0);

    constexpr int kClients = 8, kEach = 150;
    std::atomic<int> sent{0}, resent{0}, failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client first("127.0.0.1", c % 2 ? a.port : b.port), second("127.0.0.1", c % 2 ? b.port : a.port);
            for (auto* cl : {&first, &second}) {
                cl->set_connection_timeout(1, 0);
                cl->set_read_timeout(2, 0);
            }
            for (int i = 0; i < kEach; ++i) {
                const std::string rid = "c" + std::to_string(c) + "-" + std::to_string(i);
                const std::string line = "{\"rid\":\"" + rid + "\",\"player\":\"p" + std::to_string(c) +
                                         "\",\"sdk\":\"game_analytics\",\"call\":\"MissionBegin\",\"mission\":\"001\",\"unix\":1800000000}\n";
                bool ok = false;
                // The client's own rule: no "OK", send again (the balancer picks the server still up).
                for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
                    auto r = (attempt % 2 ? second : first).Post("/records", line, "application/x-ndjson");
                    ok = r && r->status == 200 && r->body.rfind("OK", 0) == 0;
                    if (attempt > 0) ++resent;
                }
                ok ? ++sent : ++failed;
            }
        });
    // Kill one server once a third of the load is through.
    while (sent < kClients * kEach / 3 && failed == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(a.pid, SIGKILL);
    ::waitpid(a.pid, nullptr, 0);
    for (auto& t : clients) t.join();

    ::kill(b.pid, SIGTERM);
    ::waitpid(b.pid, nullptr, 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(sent.load(), kClients * kEach);
    ReportStore store;
    std::string error;
    ASSERT_TRUE(store.Open(db, error)) << error;
    EXPECT_EQ(store.CountRecords(), kClients * kEach);  // each once, resent or not
    const auto funnel = store.Funnel({});
    ASSERT_EQ(funnel.size(), 1u);
    EXPECT_EQ(funnel[0].players, kClients);
    std::printf("two servers: %d records, %d sent again after the kill\n", sent.load(), resent.load());
    store.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
