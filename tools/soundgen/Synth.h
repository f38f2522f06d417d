// A small synthesiser for the game's sounds: oscillators with envelopes, pitch sweeps, vibrato and
// filters; notes from patterns (beats) or event lists (seconds); echo and reverb; seamless loops.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

/// Bad sound parameters (the message names the field).
struct ParamError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Frequency in Hz of a note name: "A4" is 440, "C#5", "Eb3"; a plain number is taken as Hz.
double NoteFrequency(std::string_view name);

struct Rendered {
    std::vector<float> samples;  // mono, peak-normalised
    int sampleRate = 22050;
    bool loop = false;
};

/// Renders one sound description. `instruments` maps names to instrument objects that tracks may
/// name instead of writing them inline.
Rendered Render(const nlohmann::json& sound, const nlohmann::json& instruments);

}  // namespace soundgen
