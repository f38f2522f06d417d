// Runs another program to its end: its stdout read line by line, its stderr into a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// How a child ended. `error` is empty when it ran and ended by itself (whatever its exit code).
struct ChildExit {
    int exitCode = -1;
    std::string error;
};

/// Starts argv[0] (a path) with the rest as its arguments, stdin from /dev/null, stdout to `onLine`
/// one line at a time (without the line end; none when `onLine` is empty, then stdout is dropped),
/// stderr to `logPath` (dropped when empty), and waits for it.
ChildExit RunChildProcess(const std::vector<std::string>& argv, const std::function<void(std::string_view)>& onLine, const std::string& logPath);
