// Reading the header of a WAV file and writing 16-bit PCM WAV files. No engine dependencies, so the
// build's sound tool can compile it on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::wav {

/// What a WAV file holds, read from its "fmt " and "data" chunks.
struct Info {
    int format = 0;         // 1 PCM integer, 3 IEEE float
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    size_t dataOffset = 0;  // first byte of the sample data in the file
    size_t dataBytes = 0;
    /// Sample frames (one sample per channel).
    size_t frames() const { return channels > 0 && bitsPerSample > 0 ? dataBytes / (static_cast<size_t>(channels) * (bitsPerSample / 8)) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

/// Parses the chunks of a WAV file. False with `error` set for anything that is not a readable
/// PCM or float WAV (wrong magic, truncated chunks, zero channels or rate, odd sample sizes).
bool Parse(std::span<const uint8_t> bytes, Info& out, std::string& error);

/// A complete 16-bit PCM WAV file of the interleaved samples.
std::vector<uint8_t> Encode16(std::span<const int16_t> samples, int channels, int sampleRate);

}  // namespace engine::wav
