// libFuzzer target: bytes as a WAV sound file.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"
#include "tests/fuzz/FuzzSupport.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    engine::wav::Info info;
    std::string error;
    if (engine::wav::Parse(std::span(data, size), info, error)) {
        // What the reader reports lies inside the file.
        if (info.dataOffset > size || info.dataBytes > size - info.dataOffset) __builtin_trap();
        (void)info.seconds();
    }
    (void)engine::AudioClip::FromWav("fuzz", std::vector<std::uint8_t>(data, data + size), error);
    return 0;
}
