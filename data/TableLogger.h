// The tables' own log: a list of targets that receive levelled text lines. The game attaches none,
// so its lines go nowhere unless a tool or a test listens.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TableLogger {
public:
    enum Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };
    using Target = std::function<void(int level, std::string_view text)>;

    /// Adds a target; the returned id removes it again.
    int AddTarget(Target target);
    void RemoveTarget(int id);

    void Write(int level, std::string_view text) const;
    /// Formats with fmt's syntax ("{0}") only when someone listens.
    template <class... A>
    void Log(int level, fmt::format_string<A...> f, A&&... a) const {
        if (!mTargets.empty()) Write(level, fmt::format(f, std::forward<A>(a)...));
    }

private:
    struct Entry {
        int id;
        Target fn;
    };
    std::vector<Entry> mTargets;
    int mNextId = 1;
};
