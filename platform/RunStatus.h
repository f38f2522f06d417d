// What a run of the game was asked to do and could not: reported in the process's exit code.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// Parts of the game record here what stopped the run from doing what it was asked (a table file that
/// cannot be read, a scene that cannot be loaded, a battle that cannot be fought), so the process ends
/// with a non-zero code instead of reporting success. A headless run also ends at once.
class RunStatus {
public:
    /// Records the failure with an error line; headless, the run ends at the next frame.
    static void Fail(const std::string& what);
    static bool Failed() { return !Failures().empty(); }
    /// Every failure recorded, in order.
    static const std::vector<std::string>& Failures() { return List(); }
    static void ResetForTests() { List().clear(); }

private:
    static std::vector<std::string>& List();
};

}  // namespace engine
