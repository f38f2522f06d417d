// The game as whole processes, each against an anchor process started the same way in the same run
// (in turn, A B A B ..., medians of the rounds):
// - the headless practice battle of stage 1 (`--headless --stage 1`) against `--version`:
//   x_version (at most 1.5 is the goal) and the battle's peak memory, peak_mib (goal: 40);
// - the window's first frame against a bare SDL window with an OpenGL 3.3 context and one swap (this
//   program run with --bare-window): x_bare_window (goal: at most 1.5) is the time from the start of
//   the process until its first frame is on the screen (the line each writes after its first swap),
//   what a player waits for; the whole processes (`--frames 1`, exit included) are process_ms and
//   x_bare_process. And the window on the battle screen (`--stage 1 --frames 240`), peak_mib (goal: 120).
// The window cases need a display (run them under Xvfb); without one they are skipped.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A run that takes longer is stopped and counts as one that did not finish: a window that lost the
// focus before its first step waits in the background for good (no window manager gives it back).
constexpr std::chrono::seconds kTimeLimit{60};

struct Finished {
    double ms = 0;
    double markMs = -1;  // when `mark` first came out, -1 if it never did
    double peakMiB = 0;
    int code = -1;
};

// Starts argv and waits for it: wall time, peak resident memory, exit code. Without `mark` its output
// is thrown away; with one, its output (stdout and stderr) is read as it comes and the time the first
// line holding `mark` arrived is noted.
Finished RunProcess(const std::vector<std::string>& argv, std::string_view mark = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2] = {-1, -1};
    if (!mark.empty() && ::pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (mark.empty()) {
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, out[1]);
    }
    Finished f;
    pid_t pid = 0;
    bool killed = false;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (!mark.empty()) {
        ::close(out[1]);
        std::string seen;
        char buf[4096];
        for (ssize_t n; rc == 0;) {
            pollfd pfd{out[0], POLLIN, 0};
            if (::poll(&pfd, 1, 100) == 0) {
                if (!killed && std::chrono::steady_clock::now() - t0 > kTimeLimit) killed = ::kill(pid, SIGKILL) == 0;
                continue;
            }
            if ((n = ::read(out[0], buf, sizeof buf)) == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (f.markMs >= 0) continue;  // drained to the end, so the child never blocks on a full pipe
            seen.append(buf, static_cast<size_t>(n));
            if (seen.find(mark) != std::string::npos)
                f.markMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            else if (const size_t nl = seen.rfind('\n'); nl != std::string::npos)
                seen.erase(0, nl + 1);
        }
        ::close(out[0]);
    }
    if (rc != 0) return f;
    int status = 0;
    rusage ru{};
    for (pid_t done = 0; done != pid;) {
        done = wait4(pid, &status, killed ? 0 : WNOHANG, &ru);
        if (done < 0 && errno != EINTR) return f;
        if (done == 0) {
            if (std::chrono::steady_clock::now() - t0 > kTimeLimit) killed = ::kill(pid, SIGKILL) == 0;
            else std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (killed) return f;  // code -1: the caller reports a process that did not finish
    f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    f.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
    f.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::string Game() { return std::string(FM_BINARY_DIR) + "/fortmerge"; }

std::string SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// A fresh data folder for one run of the game, removed afterwards.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        path = (std::filesystem::temp_directory_path() / "fm-bench-start-XXXXXX").string();
        if (!::mkdtemp(path.data())) path.clear();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    return x && *x;
}

// Runs `subject` and `anchor` in turn for every iteration; reports the subject's median wall time,
// its ratio to the anchor's, and the subject's highest peak memory (also over the anchor's).
// expectedCode < 0: any exit the game chooses. With `mark` the time compared is until each process
// wrote that line (the whole processes are then process_ms, anchor_process_ms, x_bare_process).
void Compare(benchmark::State& state, const std::vector<std::string>& subject, const std::vector<std::string>& anchor, const char* ratioName,
             int expectedCode, std::string_view mark = {}) {
    std::vector<double> a, b, wholeA, wholeB;
    double peak = 0, anchorPeak = 0;
    for (auto _ : state) {
        ScratchDir dir;
        std::vector<std::string> s = subject;
        s.insert(s.end(), {"--data-dir", dir.path});
        const Finished fs = RunProcess(s, mark);
        const Finished fa = RunProcess(anchor, mark);
        if ((expectedCode >= 0 && fs.code != expectedCode) || fs.code < 0 || fa.code != 0) {
            state.SkipWithError("a process did not finish as expected");
            return;
        }
        if (!mark.empty() && (fs.markMs < 0 || fa.markMs < 0)) {
            state.SkipWithError("a process never said its first frame was shown");
            return;
        }
        const double subjectMs = mark.empty() ? fs.ms : fs.markMs;
        state.SetIterationTime(subjectMs / 1000.0);
        a.push_back(subjectMs);
        b.push_back(mark.empty() ? fa.ms : fa.markMs);
        wholeA.push_back(fs.ms);
        wholeB.push_back(fa.ms);
        peak = std::max(peak, fs.peakMiB);
        anchorPeak = std::max(anchorPeak, fa.peakMiB);
    }
    const double subjectMs = Median(a), anchorMs = Median(b);
    state.counters["ms"] = subjectMs;
    state.counters["anchor_ms"] = anchorMs;
    state.counters[ratioName] = anchorMs > 0 ? subjectMs / anchorMs : 0;
    if (!mark.empty()) {
        const double processMs = Median(wholeA), anchorProcessMs = Median(wholeB);
        state.counters["process_ms"] = processMs;
        state.counters["anchor_process_ms"] = anchorProcessMs;
        state.counters["x_bare_process"] = anchorProcessMs > 0 ? processMs / anchorProcessMs : 0;
    }
    state.counters["peak_mib"] = peak;
    state.counters["peak_x_anchor"] = anchorPeak > 0 ? peak / anchorPeak : 0;
}

void BM_HeadlessStage1Process(benchmark::State& state) {
    Compare(state, {Game(), "--headless", "--stage", "1", "--seed", "1", "--log-level", "error"}, {Game(), "--version"}, "x_version", 0);
}
BENCHMARK(BM_HeadlessStage1Process)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the game's log (and the bare window) says once the first frame is shown.
constexpr std::string_view kFirstFrame = "the first frame is on the screen";

void BM_FirstWindowFrame(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    // The game says when its first frame is shown in an info line; the rest of its log comes along.
    Compare(state, {Game(), "--frames", "1", "--seed", "1", "--log-level", "info"}, {SelfPath(), "--bare-window"}, "x_bare_window", 0, kFirstFrame);
}
BENCHMARK(BM_FirstWindowFrame)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// The battle screen in the window for four seconds: its peak memory (the practice battle is cut short
// by --frames, so its exit code is not looked at).
void BM_WindowBattleScreenMemory(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    Compare(state, {Game(), "--stage", "1", "--frames", "240", "--seed", "1", "--log-level", "error"}, {SelfPath(), "--bare-window"}, "x_bare_window",
            -1);
}
BENCHMARK(BM_WindowBattleScreenMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: SDL's video, a window with an OpenGL 3.3 core context, one swap.
int BareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    const int rc = c ? 0 : 1;
    if (c) {
        SDL_GL_SwapWindow(w);
        std::printf("bare: %s\n", kFirstFrame.data());
        std::fflush(stdout);
    }
    if (c) SDL_GL_DeleteContext(c);
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--bare-window") return BareWindow();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
