// The audio backend: SDL2_mixer on a real device, or a silent one that keeps each clip's timing.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class AudioSource;
class AudioClip;

class Audio {
public:
    /// Chooses the backend once at start-up. With `silent`, or when no audio device opens, sources
    /// play silently but stay playing for exactly their clip's length of real time. Logs the choice.
    /// Returns true when sound goes to a device.
    static bool Init(bool silent);
    /// Stops every source and closes the device (back to the silent backend); SDL's audio itself stays up.
    static void Shutdown();
    /// The process is ending: stops every source and silences the mixer, but leaves the device open
    /// (its thread mixes silence until the process is gone). Closing it would wait for that thread to
    /// finish its buffer, 25-60 ms that the exit only sat through. Clips freed afterwards are still
    /// let go through the open mixer. Nothing plays after it (an Init after it closes the device first).
    static void EndOfProcess();
    static bool IsSilent();
    /// Name of the SDL audio driver in use ("" when silent).
    static std::string DriverName();
    /// Number of sources playing now.
    static int PlayingCount();
    /// Mixer channel of a playing source, -1 when silent or not playing (tests and diagnostics).
    static int MixerChannelOf(const AudioSource& s);
    /// Master mute (the M key): every channel silent, sources keep playing and keep their volumes.
    static void SetMuted(bool muted);
    static bool muted();
    /// Holds or releases every channel where it is (the window lost or regained focus).
    static void SetSuspended(bool suspended);

private:
    friend class AudioSource;
    friend class AudioClip;
    static void Start(AudioSource& s);
    static void Stop(AudioSource& s);
    static bool Playing(const AudioSource& s);
    static void ApplyVolume(AudioSource& s);
    static void Forget(AudioSource& s);
    static uint64_t DeviceGeneration();
    static void Tick();
    /// Stops every source and halts the mixer's channels, back to the silent backend; true when the
    /// mixer was open (its device is then the caller's to close or leave).
    static bool Release();
};

}  // namespace engine
