// MD5 through OpenSSL's EVP interface.
#include "data/TableDigest.h"

#include <openssl/evp.h>

// Hashes the bytes in one OpenSSL call and spells each digest byte as two digits, high half first:
// 0xA7 becomes a7. A failed call gives an empty string.
std::string TableDigest::Md5Hex(std::span<const std::uint8_t> bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(len * 2, '0');
    for (unsigned int i = 0; i < len; ++i) {
        out[2 * i] = kHex[md[i] >> 4];
        out[2 * i + 1] = kHex[md[i] & 0xF];
    }
    return out;
}
