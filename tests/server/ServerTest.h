// Fixture for the reporting server: a private data folder, an empty test database, and a server
// started on a free loopback port with the test's options.
#pragma once

#include "server/ReportServer.h"
#include "tests/server/TestDatabase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fmtest {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("fm-server-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        EmptyTestDb();
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    void Start(ReportServer::Options o) {
        o.dataDir = dir;
        o.db = TestDbUrl();
        server = std::make_unique<ReportServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    std::string dir;
    std::unique_ptr<ReportServer> server;
};

}  // namespace fmtest
