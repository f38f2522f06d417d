// The report server's program run as a child process on a free port, for the tests and benchmarks
// that need real server processes (several on one database, one killed in the middle of a load).
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct ServerProcess {
    pid_t pid = -1;
    /// The port it listens on, read from its first line; 0 when it did not come up.
    int port = 0;

    /// Starts `exe --port 0 --db DB ARGS...` with stdout to `log` (stderr to `errLog` when given, else
    /// inherited) and waits up to five seconds for the line that names its port.
    static ServerProcess Spawn(const std::string& exe, const std::string& db, const std::vector<std::string>& args, const std::string& log,
                               const std::string& errLog = {});
};
