// The page's funnel against the game's own account of the same runs: headless autoplay runs of a
// few seeds report to the local server on 127.0.0.1, and each stage's players, attempts, wins and
// losses on the server are those of the runs' battle lines.
#include "server/ReportServer.h"
#include "tests/server/TestDatabase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace {

TEST(FunnelTest, ThePagesFunnelIsTheAutoplayRunsOwnLines) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("fm-funnel-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    fmtest::EmptyTestDb();
    ReportServer::Options o;
    o.dataDir = dir + "/server";
    o.db = fmtest::TestDbUrl();
    o.keepAlive = false;
    ReportServer server(o);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;

    std::map<int64_t, ReportStore::StageCount> expected;
    const std::regex battle(R"(^autoplay: stage=(\d+) attempt=\d+ .* result=(won|lost) )");
    for (int seed : {1, 2, 3}) {
        const std::string cmd = std::string(FM_BINARY_DIR) + "/fortmerge --headless --autoplay 3 --seed " + std::to_string(seed) + " --server " +
                                server.url() + " --log-level error --data-dir " + dir + "/run" + std::to_string(seed) + " 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::set<int64_t> reached;
        char buf[1024];
        while (std::fgets(buf, sizeof buf, p)) {
            std::cmatch m;
            if (!std::regex_search(buf, m, battle)) continue;
            auto& s = expected[std::stoll(m[1])];
            s.stage = std::stoll(m[1]);
            ++s.attempts;
            (m[2] == "won" ? s.won : s.lost) += 1;
            if (reached.insert(s.stage).second) ++s.players;
        }
        ASSERT_EQ(::pclose(p), 0) << cmd;
    }
    ASSERT_FALSE(expected.empty());
    const auto funnel = server.store().Funnel({});
    ASSERT_EQ(funnel.size(), expected.size());
    for (const auto& s : funnel) {
        const auto& e = expected[s.stage];
        EXPECT_EQ(s.players, e.players) << "stage " << s.stage;
        EXPECT_EQ(s.attempts, e.attempts) << "stage " << s.stage;
        EXPECT_EQ(s.won, e.won) << "stage " << s.stage;
        EXPECT_EQ(s.lost, e.lost) << "stage " << s.stage;
    }
    // And the page draws it.
    EXPECT_NE(server.StatusPage().find("<title>1: 3 players</title>"), std::string::npos);
    server.Stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
