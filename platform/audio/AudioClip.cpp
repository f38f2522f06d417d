#include "platform/audio/AudioClip.h"

#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Wav.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& path) {
    const auto file = Paths::FindResource(path, {".wav", ""});
    if (!file) {
        Log::Error("AudioClip: no sound file for resource path \"{}\"", path);
        return nullptr;
    }
    // One read of the whole file (a byte-wise stream copy cost more than the rest of a battle's load).
    std::string error;
    auto bytes = FileBytes::Read(*file, FileBytes::kContentLimit, &error);
    if (!bytes) {
        Log::Error("AudioClip: cannot read {}: {}", *file, error);
        return nullptr;
    }
    auto clip = FromWav(std::filesystem::path(path).stem().string(), std::move(*bytes), error);
    if (!clip) Log::Error("AudioClip: cannot read {}: {}", *file, error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::vector<uint8_t> bytes, std::string& error) {
    wav::Info info;
    if (!wav::Parse(bytes, info, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->mName = std::move(name);
    clip->mSeconds = info.seconds();
    clip->mRate = info.sampleRate;
    clip->mChannels = info.channels;
    clip->mFrames = info.frames();
    clip->mDeviceReady16 = info.format == 1 && info.bitsPerSample == 16;
    clip->mDataOffset = info.dataOffset;
    clip->mWav = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const int16_t> samples, int channels, int sampleRate) {
    std::string error;
    auto clip = FromWav(name, wav::Encode16(samples, channels, sampleRate), error);
    if (!clip) Log::Error("AudioClip: bad samples for {}: {}", name, error);
    return clip;
}

AudioClip::~AudioClip() {
    // Freeing a chunk halts the mixer channels still playing it. The mixer keeps no hold on chunks
    // when its device closes, so a chunk made for an earlier opening is ours to free as well.
    if (mChunk) Mix_FreeChunk(mChunk);
}

Mix_Chunk* AudioClip::MixerChunk() {
    const uint64_t device = Audio::DeviceGeneration();
    if (mChunk && mChunkDevice == device) return mChunk;
    if (mChunk) Mix_FreeChunk(mChunk);  // converted for an earlier opening of the device
    mChunk = nullptr;
    if (device == 0 || mWav.empty()) return nullptr;
    // Samples already in the device's format (the game's sounds: 16-bit mono at the mixer's rate) are
    // played from the file's own bytes, without a converted copy; the chunk only points at them.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (mDeviceReady16 && Mix_QuerySpec(&rate, &format, &channels) && rate == mRate && channels == mChannels && format == AUDIO_S16LSB) {
        const size_t bytes = mFrames * static_cast<size_t>(mChannels) * 2;
        if (bytes > 0 && mDataOffset + bytes <= mWav.size() && bytes <= UINT32_MAX) {
            mChunk = Mix_QuickLoad_RAW(mWav.data() + mDataOffset, static_cast<Uint32>(bytes));
            if (mChunk) {
                mChunkDevice = device;
                return mChunk;
            }
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(mWav.data(), static_cast<int>(mWav.size()));
    mChunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!mChunk) Log::Error("AudioClip: the mixer refused {}: {}", mName, Mix_GetError());
    // The mixer converts into a buffer sized for the worst case of the conversion (16 times a
    // 22 kHz mono file's bytes, 9.7 MB for the battle music's 2.4 MB of samples): it keeps what it uses.
    if (mChunk && mChunk->allocated && mChunk->abuf && mChunk->alen > 0)
        if (void* fitted = SDL_realloc(mChunk->abuf, mChunk->alen)) mChunk->abuf = static_cast<Uint8*>(fitted);
    mChunkDevice = device;
    return mChunk;
}

}  // namespace engine
