// The engine log: levelled lines to stderr and the log file, with a capture hook for tests.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    /// Sets up the stderr sink and, when logDir is not empty, the file sink "<application id>.log" in it.
    static void Init(const std::string& logDir, LogLevel level = LogLevel::Info);
    /// Lowest level written to stderr and the file (captures always see every line).
    static void SetLevel(LogLevel level);
    static void Write(LogLevel level, std::string_view text);

    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }
    static void Debug(std::string_view s) { Write(LogLevel::Debug, s); }
    static void Info(std::string_view s) { Write(LogLevel::Info, s); }
    static void Warning(std::string_view s) { Write(LogLevel::Warning, s); }
    static void Error(std::string_view s) { Write(LogLevel::Error, s); }
};

/// Collects every log line written while it lives (tests read them back).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return mLines; }
    /// True when some captured line contains the text.
    bool Contains(std::string_view text) const;
    /// Number of captured lines of at least the given level.
    int Count(LogLevel atLeast) const;
    void Clear() { mLines.clear(); }

private:
    friend class Log;
    std::vector<Line> mLines;
    LogCapture* mPrev = nullptr;
};

}  // namespace engine
