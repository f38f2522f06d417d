// Seeded mt19937_64 behind the game's draws.
#include "platform/Random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t gSeed = 20261222;
std::mt19937_64 gEngine(gSeed);
}  // namespace

void Random::Seed(uint64_t seed) {
    gSeed = seed;
    gEngine.seed(seed);
}

uint64_t Random::CurrentSeed() { return gSeed; }

std::mt19937_64& Random::Engine() { return gEngine; }

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    // 24 random bits spread over [0, 1] inclusive of both ends.
    const uint64_t bits = gEngine() >> 40;
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return a + (b - a) * t;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int64_t> d(a, static_cast<int64_t>(b) - 1);
    return static_cast<int>(d(gEngine));
}

}  // namespace engine
