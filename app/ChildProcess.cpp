// Runs another program to its end: its stdout read line by line, its stderr into a file.
#include "app/ChildProcess.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Starts a child with posix_spawn, blocks the calling thread until it ends and returns its exit
// code or an error text. With a callback, a pipe carries the child's stdout: the parent reads it
// to its end, handing over each line, and only then waits for the process. Without one there is no
// pipe and stdout goes to /dev/null. The pipe's ends must be closed in step with this, since the
// reading stops only when no write end is left open.
extern char** environ;

ChildExit RunChildProcess(const std::vector<std::string>& argv, const std::function<void(std::string_view)>& onLine, const std::string& logPath) {
    ChildExit result;
    if (argv.empty()) {
        result.error = "no program to run";
        return result;
    }
    int out[2] = {-1, -1};
    // Close-on-exec: a child started meanwhile by another thread must not hold this pipe open, or
    // the reader would wait for that child to end before it sees the end of this one.
    if (onLine && pipe2(out, O_CLOEXEC) != 0) {
        result.error = fmt::format("no pipe for the child: {}", std::strerror(errno));
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (onLine) {
        // The copy made on descriptor 1 does not inherit close-on-exec, so it stays open in the
        // started program while both original pipe ends are closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own write end has to go before reading, or getline would never see the end of
    // the stream.
    if (onLine) close(out[1]);
    if (rc != 0) {
        if (onLine) close(out[0]);
        // posix_spawn returns the error number itself, so rc is used here instead of errno.
        result.error = fmt::format("could not start {}: {}", argv[0], std::strerror(rc));
        return result;
    }
    if (onLine) {
        FILE* in = fdopen(out[0], "r");
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t n = 0;
        while (in && (n = getline(&line, &capacity, in)) >= 0) {
            // The view points into getline's buffer, which the next read overwrites; a callback
            // that keeps the text must copy it.
            std::string_view l(line, static_cast<size_t>(n));
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
            onLine(l);
        }
        std::free(line);
        if (in) std::fclose(in);
        else close(out[0]);
    }
    int status = 0;
    // A signal handled by the parent can interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    // After a death by signal exitCode keeps its -1. Status 127 is what a spawned child exits with
    // when the program could not be executed, so it counts as a failed start.
    if (WIFSIGNALED(status)) result.error = fmt::format("the child died of signal {}", WTERMSIG(status));
    else if (result.exitCode == 127) result.error = fmt::format("could not start {}", argv[0]);
    return result;
}
