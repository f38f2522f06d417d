// SIGTERM and SIGINT end a running game the way closing its window does: the loop stops, the
// program's own ending runs (the last save, the log's closing line) and the process exits itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened yields an empty string, so the wait loop can poll the log before
// the child has created it.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StopSignalTest, TermAndIntEndTheGameThroughItsOwnEnding) {
    struct Case {
        int signal;
        std::vector<std::string> args;
        int code;  // an autoplay stopped short of its target says so
    };
    // The frame count is far beyond what can run within the time limits here, so a clean exit must
    // come from the signal.
    const Case cases[] = {
        {SIGTERM, {"--frames", "1000000000"}, 0},
        {SIGINT, {"--frames", "1000000000"}, 0},
        {SIGTERM, {"--autoplay", "100"}, 1},
    };
    const fs::path root = fs::temp_directory_path() / ("fm-signal-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        // Each case needs a fresh folder: a "scene 'Splash' loaded" line left by the previous case
        // would end the wait before the new child is ready.
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path log = root / "out.log";
        const std::string binary = std::string(FM_BINARY_DIR) + "/fortmerge";
        std::vector<std::string> all{binary, "--headless", "--data-dir", (root / "data").string()};
        all.insert(all.end(), c.args.begin(), c.args.end());
        // These pointers refer into the strings of `all`, so they are taken only after the last
        // insert, which may move the strings. execv needs the closing null.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Output and errors share one open file, hence one write offset, so neither overwrites
            // the other. If execv fails, _exit leaves without running the test program's own exit
            // handlers, and 127 matches no expected code.
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        // Signalled once the first scene runs (the handlers are in by then).
        const auto start = Clock::now();
        // Running out of the 30 seconds is no failure in itself; the signal is still sent and the
        // checks on exit and output decide.
        while (ReadAll(log).find("scene 'Splash' loaded") == std::string::npos && Clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, c.signal);
        int status = 0;
        const auto sent = Clock::now();
        // WNOHANG makes waitpid return 0 while the child still runs, which lets the loop keep its
        // own 20 second limit. Past that limit the child is killed and then reaped with a blocking
        // wait, so neither a running game nor a zombie is left behind.
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (Clock::now() - sent > std::chrono::seconds(20)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                FAIL() << "signal " << c.signal << " did not end the game";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string out = ReadAll(log);
        // A process ended by the signal's default action fails WIFEXITED. This has to be an
        // ASSERT, because WEXITSTATUS means something only after a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << c.signal << " killed the game instead of stopping it\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << out;
        EXPECT_NE(out.find(c.signal == SIGINT ? "SIGINT: the game stops" : "SIGTERM: the game stops"), std::string::npos) << out;
        EXPECT_NE(out.find("stopped after"), std::string::npos) << "the program's own ending ran\n" << out;
    }
    fs::remove_all(root);
}

}  // namespace
