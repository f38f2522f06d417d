// MD5 digests of table file bodies, as the file's checksum text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class TableDigest {
public:
    /// The MD5 digest of the bytes as 32 lowercase hexadecimal digits.
    static std::string Md5Hex(std::span<const std::uint8_t> bytes);
};
