/*
 * Reads and writes WAV data held in memory. Parse walks the chunks until it has both the format
 * and the data, then checks that the format is one it accepts; it records where the samples lie
 * and does not copy or convert them. Encode16 writes a fixed 44-byte header followed by the
 * samples. Both go through the little-endian helpers, so the result does not depend on the
 * machine's byte order.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cstring>

namespace engine::wav {

namespace {
// The top byte is widened first, since shifting it by 24 as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

bool Parse(std::span<const uint8_t> b, Info& out, std::string& error) {
    out = Info{};
    // The size stored in bytes 4 to 7 is ignored; the walk below is bounded by the real buffer.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    // Eight bytes are needed for a chunk's tag and size. The two chunks may come in either order,
    // and unknown ones are skipped.
    while (pos + 8 <= b.size() && !(haveFmt && haveData)) {
        const uint8_t* h = b.data() + pos;
        const size_t size = U32(h + 4);
        const size_t body = pos + 8;
        if (std::memcmp(h, "fmt ", 4) == 0) {
            if (size < 16 || body + size > b.size()) {
                error = "truncated format chunk";
                return false;
            }
            const uint8_t* f = b.data() + body;
            out.format = U16(f);
            out.channels = U16(f + 2);
            out.sampleRate = static_cast<int>(U32(f + 4));
            out.bitsPerSample = U16(f + 14);
            // The code occupies bytes 24 and 25 of the chunk, hence the minimum of 26.
            if (out.format == 0xFFFE && size >= 26) out.format = U16(f + 24);  // extensible: the sub-format's code
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (body > b.size()) break;
            out.dataOffset = body;
            // A writer that never patched the size (streams) leaves it too large: take what is there.
            out.dataBytes = std::min(size, b.size() - body);
            haveData = true;
        }
        // Comparing with the bytes left avoids adding a huge size to the position, which could
        // overflow where size_t is 32 bits.
        if (size > b.size() - body) break;
        // A chunk of 5 bytes is followed by one padding byte, so the walk moves on by 6.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) {
        error = "no format chunk";
        return false;
    }
    if (!haveData) {
        error = "no data chunk";
        return false;
    }
    if (out.format != 1 && out.format != 3) {
        error = "unsupported sample format " + std::to_string(out.format);
        return false;
    }
    if (out.channels < 1 || out.channels > 8 || out.sampleRate < 1000 || out.sampleRate > 384000) {
        error = "bad channel count or sample rate";
        return false;
    }
    const int bits = out.bitsPerSample;
    // Integer samples may have any of the four sizes, float samples only 32 bits.
    if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32) || (out.format == 3 && bits != 32)) {
        error = "unsupported sample size " + std::to_string(bits);
        return false;
    }
    return true;
}

std::vector<uint8_t> Encode16(std::span<const int16_t> samples, int channels, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> v;
    v.reserve(44 + dataBytes);
    PutTag(v, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36.
    Put32(v, 36 + dataBytes);
    PutTag(v, "WAVE");
    PutTag(v, "fmt ");
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, static_cast<uint16_t>(channels));
    Put32(v, static_cast<uint32_t>(sampleRate));
    // Bytes per second: stereo at 44100 Hz gives 44100 * 2 * 2 = 176400. The next field is the
    // size of one frame, here 4.
    Put32(v, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(v, static_cast<uint16_t>(channels * 2));
    Put16(v, 16);
    PutTag(v, "data");
    Put32(v, dataBytes);
    for (int16_t s : samples) Put16(v, static_cast<uint16_t>(s));
    return v;
}

}  // namespace engine::wav
