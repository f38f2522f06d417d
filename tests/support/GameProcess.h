// Test helper: runs the built game as its own process and collects its exit code and output.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace fmtest {

struct GameRun {
    int code = -1;
    std::string output;  // stdout and stderr together
};

/// `fortmerge --headless <args>`, with `env` ("NAME=value ...") set for it.
inline GameRun RunGame(const std::string& args, const std::string& env = {}) {
    const std::string cmd = env + " " + std::string(FM_BINARY_DIR) + "/fortmerge --headless " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace fmtest
