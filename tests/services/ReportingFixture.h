// Test fixture for the reporting service: the local reporting server on 127.0.0.1, in-process.
#pragma once

#include "foundation/Utils.h"
#include "platform/sdk/Device.h"
#include "server/ReportServer.h"
#include "tests/server/TestDatabase.h"
#include "support/FlowTest.h"

#include <memory>
#include <string>

namespace fmtest {

// Runs a reporting server inside the test process and points the game's server_url setting at it.
// SetUp leaves `server` null; a test calls StartServer when it wants one, and may call it again to
// restart with other options. Rows in the test database survive such a restart, because they are
// cleared in SetUp and not in StartServer.
class ReportingTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        fmtest::EmptyTestDb();
        tolvane::Utils::ResetServerTimeOffset();
        engine::sdk::Device::SetReachabilityOverride(engine::sdk::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        // Goes first because the base class polls requests still in flight, and those need a
        // server that is there to answer.
        FlowTest::TearDown();
        server.reset();
        tolvane::Utils::SetDeviceClock(nullptr);
        tolvane::Utils::ResetServerTimeOffset();
    }
    /// Starts (or restarts) the server with these options and points the game at it.
    ReportServer& StartServer(ReportServer::Options o = {}) {
        // The old server is stopped and destroyed before the new one is built, since both may use
        // the same data folder and database.
        if (server) server->Stop();
        server.reset();
        o.host = "127.0.0.1";
        o.keepAlive = false;
        // Folder and database are filled in only when the test left them empty; host and keepAlive
        // are overwritten whatever it passed.
        if (o.dataDir.empty()) o.dataDir = dir + "/server";
        if (o.db.empty()) o.db = fmtest::TestDbUrl();
        server = std::make_unique<ReportServer>(o);
        std::string error;
        EXPECT_TRUE(server->Start(error)) << error;
        engine::Settings::Set("server_url", server->url());
        return *server;
    }
    static ReportServer::Rule RuleOf(const std::string& text) {
        ReportServer::Rule r;
        std::string error;
        EXPECT_TRUE(ReportServer::Rule::Parse(text, r, error)) << error;
        return r;
    }
    std::unique_ptr<ReportServer> server;
};

}  // namespace fmtest
