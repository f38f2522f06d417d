// MD5 through OpenSSL's EVP interface where OpenSSL is built (the desktop), else the game's own RFC 1321
// code (the browser build). Both give the same digest; the table file's check does not care which ran.
#include "data/TableDigest.h"

#include <array>

#ifdef FM_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

// Turns a byte range into digest text: Md5Hex gets the raw digest from EVP_Digest or from
// Md5Block, and Hex spells it out. Without OpenSSL, Md5Hex holds the four-word state and passes it
// through Md5Block, first for the whole input blocks and then for the padded tail. The blocks must
// go in input order, because each one starts from the state the last one left.
std::string Hex(const unsigned char* md, unsigned int len) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(len * 2, '0');
    for (unsigned int i = 0; i < len; ++i) {
        // High nibble first, so 0xA7 becomes "a7".
        out[2 * i] = kHex[md[i] >> 4];
        out[2 * i + 1] = kHex[md[i] & 0xF];
    }
    return out;
}

#ifndef FM_HAVE_OPENSSL
// One 64-byte block into the state.
void Md5Block(std::array<std::uint32_t, 4>& h, const std::uint8_t* p) {
    static constexpr std::uint32_t kK[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    // No shift is 0 or 32, which keeps both halves of the rotation below within the defined range
    // for 32-bit values.
    static constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                                       14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::uint32_t m[16];
    // Building words from single bytes makes the result independent of the host's byte order and
    // of p's alignment.
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 | std::uint32_t(p[4 * i + 2]) << 16 |
               std::uint32_t(p[4 * i + 3]) << 24;
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // g picks the message word: step 17 takes (5 * 17 + 1) % 16 = 6.
        if (i < 16) f = (b & c) | (~b & d), g = i;
        else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
        else f = c ^ (b | ~d), g = (7 * i) % 16;
        // The old d waits in t because a is still needed for x.
        const std::uint32_t t = d;
        d = c;
        c = b;
        const std::uint32_t x = a + f + kK[i] + m[g];
        b = b + (x << kShift[i] | x >> (32 - kShift[i]));
        a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
}
#endif

}  // namespace

std::string TableDigest::Md5Hex(std::span<const std::uint8_t> bytes) {
#ifdef FM_HAVE_OPENSSL
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // A failed digest gives an empty string instead of 32 digits.
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr) != 1) return {};
    return Hex(md, len);
#else
    std::array<std::uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // 130 bytes give whole = 128 and leave 2 for the tail.
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64) Md5Block(h, bytes.data() + i);
    // The tail, the 0x80 marker, zeros and the length in bits: one or two more blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes: 55 left over still fill one block exactly, 56 need a
    // second.
    const std::size_t tailLen = rest < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    // Low byte first: a 3-byte input stores 24 in tail[56].
    for (int i = 0; i < 8; ++i) tail[tailLen - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailLen; i += 64) Md5Block(h, tail + i);
    unsigned char md[16];
    // Each state word also goes out low byte first, so 0x67452301 would give 01 23 45 67.
    for (int i = 0; i < 16; ++i) md[i] = static_cast<unsigned char>(h[i / 4] >> (8 * (i % 4)));
    return Hex(md, 16);
#endif
}
