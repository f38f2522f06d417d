// Whole-file reads with the file's type and size checked before any byte is read.
#include "platform/FileBytes.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// Opens first and inspects the open descriptor, so the type check, size check and reads all
// concern the same file even if the path is replaced meanwhile. Both public readers come through
// here and differ only in the buffer type.
template <class Buffer>
std::optional<Buffer> ReadInto(const std::string& path, std::size_t maxBytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<Buffer> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever; the type is checked once open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(errno == ENOENT ? FileBytes::kMissing : std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a file");
    }
    // Checked before the buffer is allocated; a file of exactly maxBytes is still accepted.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("larger than " + FileBytes::SizeText(maxBytes));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The parentheses matter: they ask for st_size zeroed elements, where braces would mean a list
    // of two values.
    Buffer out(static_cast<std::size_t>(st.st_size), 0);
    std::size_t got = 0;
    // read may deliver less than asked, so the loop continues from `got`. A file that shrank since
    // fstat ends the loop early and is reported as a read error; bytes appended since are ignored.
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != out.size()) return fail("read error");
    return out;
}
}  // namespace

std::string FileBytes::SizeText(std::size_t bytes) {
    // 16777216 gives "16 MB", while 1572864 is no whole multiple and gives "1572864 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::vector<std::uint8_t>> FileBytes::Read(const std::string& path, std::size_t maxBytes, std::string* why) {
    return ReadInto<std::vector<std::uint8_t>>(path, maxBytes, why);
}

std::optional<std::string> FileBytes::ReadText(const std::string& path, std::size_t maxBytes, std::string* why) {
    return ReadInto<std::string>(path, maxBytes, why);
}

}  // namespace engine
