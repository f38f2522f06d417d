// Whole-file reads of data from outside the program, refusing folders, pipes, devices and files above a
// size limit without waiting on any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileBytes {
public:
    /// Limit for every file of the game's content (tables, scenes, prefabs, navigation meshes, images,
    /// atlases, sounds, texts).
    static constexpr std::size_t kContentLimit = 64u << 20;
    /// What `why` says for a file that does not exist.
    static constexpr const char* kMissing = "missing";

    /// The bytes of a regular file of at most `maxBytes`; none with `why` set (and nothing read) for a
    /// missing file, a folder, FIFO or other non-file, a larger file, or a read error.
    static std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::size_t maxBytes, std::string* why = nullptr);
    /// The same as text.
    static std::optional<std::string> ReadText(const std::string& path, std::size_t maxBytes, std::string* why = nullptr);
    /// "16 MB" for a whole number of megabytes, "1000 bytes" otherwise.
    static std::string SizeText(std::size_t bytes);
};

}  // namespace engine
