// Child processes of the balance report: a child started while another runs holds none of its pipe.
#include "app/ChildProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace {

TEST(ChildProcess, AChildStartedBesideAnotherHoldsNoneOfItsPipe) {
    // The files a child's shell holds open, alone and while another child is being read.
    const auto openFiles = [] {
        std::set<std::string> fds;
        const ChildExit exit = RunChildProcess({"/bin/sh", "-c", "ls /proc/$$/fd"}, [&](std::string_view l) { fds.insert(std::string(l)); }, {});
        EXPECT_TRUE(exit.error.empty()) << exit.error;
        return fds;
    };
    const std::set<std::string> alone = openFiles();
    EXPECT_TRUE(alone.count("1"));
    std::thread reader([] { RunChildProcess({"/bin/sh", "-c", "sleep 1; echo done"}, [](std::string_view) {}, {}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::set<std::string> beside = openFiles();
    reader.join();
    EXPECT_EQ(beside, alone);
}

}  // namespace
