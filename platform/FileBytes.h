// Whole-file reads of data from outside the program, refusing folders and files above a size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileBytes {
public:
    /// Limit for design data files (tables, scenes, prefabs, sounds).
    static constexpr std::size_t kContentLimit = 64u << 20;

    /// The bytes of a regular file of at most `maxBytes`; none with `why` set (and nothing read) for a
    /// missing file, a folder or other non-file, a larger file, or a read error.
    static std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::size_t maxBytes, std::string* why = nullptr);
    /// The same as text.
    static std::optional<std::string> ReadText(const std::string& path, std::size_t maxBytes, std::string* why = nullptr);
};

}  // namespace engine
