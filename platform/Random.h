// The one seeded random source for every game draw, so a seed reproduces a game.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    /// Restarts the sequence from a seed.
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    /// Uniform float in the closed range [a, b].
    static float Range(float a, float b);
    /// Uniform integer in the half-open range [a, b); a when b <= a. The same numbers on every build.
    static int Range(int a, int b);
    /// Uniform float in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }
    /// The engine of the draws, for algorithms that take a URBG.
    static std::mt19937_64& Engine();
    /// From here on the draws come from a sequence of their own, seeded from the seed and `key`, until
    /// EndStream, when the main sequence goes on where it stopped. What draws in one stream does not
    /// depend on how many draws were made outside it before (a battle on the frames spent in the town).
    static void BeginStream(uint64_t key);
    static void EndStream();
    /// Uniform integer in [a, b) from the system's entropy, never from the seeded sequence: for what
    /// must differ between installs (ids, test groups) and must not shift the game's draws.
    static int Unseeded(int a, int b);
};

}  // namespace engine
