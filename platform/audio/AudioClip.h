// Sound clips: WAV files loaded by resource path ("Sound/uiClick" is Sound/uiClick.wav under a
// resource root), knowing their length; played by AudioSource.
#pragma once

#include "platform/Resources.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip final : public Asset {
public:
    /// Loads the WAV file of a resource path; nullptr (with an error line) when it is missing or
    /// cannot be read. Use through Resources::Load<AudioClip>(path).
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& path);
    /// A clip made from interleaved 16-bit samples in memory.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const int16_t> samples, int channels, int sampleRate);
    /// A clip from the bytes of a WAV file; nullptr when they are not one (`error` says why).
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::vector<uint8_t> bytes, std::string& error);

    ~AudioClip() override;

    /// The file name without folder and extension: "uiClick" for "Sound/uiClick".
    const std::string& name() const { return mName; }
    /// Length in seconds.
    float length() const { return static_cast<float>(mSeconds); }
    double lengthAsDouble() const { return mSeconds; }
    int frequency() const { return mRate; }
    int channels() const { return mChannels; }
    /// Sample frames.
    size_t samples() const { return mFrames; }

    /// Engine (mixer backend): the clip decoded for the open device, made on first use.
    Mix_Chunk* MixerChunk();

private:
    std::string mName;
    std::vector<uint8_t> mWav;  // the whole file, handed to the mixer when first played
    double mSeconds = 0;
    int mRate = 0, mChannels = 0;
    size_t mFrames = 0;
    bool mDeviceReady16 = false;  // 16-bit integer samples, which the mixer can play from mWav as they are
    size_t mDataOffset = 0;       // where they start in mWav
    Mix_Chunk* mChunk = nullptr;
    uint64_t mChunkDevice = 0;  // which opening of the device the chunk belongs to
};

}  // namespace engine
