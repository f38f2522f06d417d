// flock(2) on a file in the data folder: released by the kernel however the process ends.
#include "platform/DataDirLock.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {
// Open descriptor that carries the lock, or -1 when this process holds none.
int gFd = -1;
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& error) {
    // flock ties the lock to the open file, not the process, so a second Acquire on the same
    // folder would otherwise be refused by our own first lock.
    Release();
    if (!Paths::EnsureDir(dir)) {
        error = "the data folder " + dir + " cannot be made";
        return Result::Unavailable;
    }
    const std::string path = dir + "/.lock";
    // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep
    // the lock after the game ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "another copy of " + Paths::AppTitle() + " is running on the data folder " + dir;
            return Result::HeldByAnother;
        }
        error = "cannot lock " + path + ": " + std::strerror(e);
        return Result::Unavailable;
    }
    gFd = fd;
    return Result::Held;
}

void DataDirLock::Release() {
    // Closing drops the lock; the .lock file itself stays.
    if (gFd >= 0) ::close(gFd);
    gFd = -1;
}

}  // namespace engine
