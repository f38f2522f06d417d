// Seeded mt19937_64 behind the game's draws.
#include "platform/Random.h"

#include <cmath>
#include <optional>

namespace engine {

namespace {
uint64_t gSeed = 20261222;
std::mt19937_64 gEngine(gSeed);
std::optional<std::mt19937_64> gMain;  // the main sequence while a stream of its own draws

// splitmix64's finaliser: nearby keys give unrelated seeds.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    gSeed = seed;
    gEngine.seed(seed);
    gMain.reset();
}

void Random::BeginStream(uint64_t key) {
    if (!gMain) gMain = gEngine;
    gEngine.seed(Mix(Mix(gSeed) ^ key));
}

void Random::EndStream() {
    if (!gMain) return;
    gEngine = *gMain;
    gMain.reset();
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
    // The game's own draw, not a standard library distribution, whose algorithm each library chooses:
    // one seed plays one game on every build (the desktop's and the browser's). It is the multiply-and-
    // reject method that libstdc++ uses for a 64-bit engine, so the numbers are the ones drawn so far.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    unsigned __int128 product = static_cast<unsigned __int128>(gEngine()) * range;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < range) {
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(gEngine()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<int>(a + static_cast<int64_t>(product >> 64));
}

int Random::Unseeded(int a, int b) {
    if (b <= a) return a;
    std::random_device device;
    return std::uniform_int_distribution<int>(a, b - 1)(device);
}

}  // namespace engine
