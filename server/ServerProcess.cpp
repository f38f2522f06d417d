#include "server/ServerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

ServerProcess ServerProcess::Spawn(const std::string& exe, const std::string& db, const std::vector<std::string>& args, const std::string& log,
                                   const std::string& errLog) {
    ServerProcess s;
    std::vector<std::string> all = {exe, "--port", "0", "--db", db};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errLog.empty()) posix_spawn_file_actions_addopen(&fa, 2, errLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&s.pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    for (int i = 0; i < 500 && s.pid > 0 && s.port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            char line[512] = {};
            if (std::fgets(line, sizeof line, f)) std::sscanf(line, "fortmerge-server listening on http://127.0.0.1:%d", &s.port);
            std::fclose(f);
        }
    }
    return s;
}
