// One running copy of the game per data folder: an advisory lock held for the whole run.
#pragma once

#include <string>

namespace engine {

/// Two copies of the game writing one save file would each overwrite the other's progress (and share
/// one temporary file). The first copy holds an advisory lock on "<data folder>/.lock" until it ends;
/// a second one is refused.
class DataDirLock {
public:
    enum class Result { Held, HeldByAnother, Unavailable };
    /// Takes the lock on the folder (creating the folder and the lock file when needed). Unavailable,
    /// with `error` set, when the folder or the file cannot be made; the run can go on without it.
    static Result Acquire(const std::string& dir, std::string& error);
    /// Lets go of the lock (tests; a process lets go when it ends).
    static void Release();
};

}  // namespace engine
