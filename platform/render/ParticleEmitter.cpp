// CPU particle simulation.
#include "platform/render/ParticleEmitter.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Simulates particles on the CPU and lists the enabled emitters for drawing. Play opens a cycle,
// and Update passes the frame time to Simulate, which ages and moves the particles, removes
// expired ones and then emits new ones. Emission runs through Emit, which enforces maxParticles.
std::vector<ParticleEmitter*>& EmitterList() {
    // Never destroyed: components may still leave it while the process exits.
    static auto* list = new std::vector<ParticleEmitter*>();
    return *list;
}
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

ParticleEmitter::~ParticleEmitter() { std::erase(EmitterList(), this); }

const std::vector<ParticleEmitter*>& ParticleEmitter::enabledEmitters() { return EmitterList(); }

void ParticleEmitter::Awake() {
    mRandom ^= static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
    // Zero is a fixed point of the shifts in NextRandom: the generator would return 0 for ever.
    if (mRandom == 0) mRandom = 1;
    if (playOnAwake) Play();
}

void ParticleEmitter::OnEnable() {
    if (std::find(EmitterList().begin(), EmitterList().end(), this) == EmitterList().end()) EmitterList().push_back(this);
}

void ParticleEmitter::OnDisable() { std::erase(EmitterList(), this); }

void ParticleEmitter::Play() {
    mEmitting = true;
    mCycleTime = 0;
    mEmitDebt = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleEmitter::Stop(bool clear) {
    mEmitting = false;
    if (clear) mParticles.clear();
}

float ParticleEmitter::NextRandom() {
    mRandom ^= mRandom << 13;
    mRandom ^= mRandom >> 17;
    mRandom ^= mRandom << 5;
    // Uses 24 bits, which a float holds exactly, so the result can be 0 but never 1.
    return static_cast<float>(mRandom & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleEmitter::Emit(int n) {
    const Vector3 origin = transform().position();
    const Quaternion rot = transform().rotation();
    const float maxAngle = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    for (int i = 0; i < n && static_cast<int>(mParticles.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap around +Y.
        const float cosA = 1.0f - NextRandom() * (1.0f - std::cos(maxAngle));
        const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        const float phi = NextRandom() * 6.2831853f;
        const Vector3 dir(sinA * std::cos(phi), cosA, sinA * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = rot * dir * startSpeed;
        // The lower limit keeps the divisions by lifetime in ColorOf and SizeOf away from zero.
        p.lifetime = std::max(startLifetime, 1e-3f);
        mParticles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : mParticles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees their places under maxParticles.
    std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!mEmitting) return;
    const float cycle = std::max(duration, 1e-3f);
    float step = dt;
    while (step > 0 && mEmitting) {
        // A step is cut at the end of the cycle: with a duration of 1, 0.9 elapsed and dt 0.25,
        // the slices are 0.1 and 0.15.
        const float slice = std::min(step, cycle - mCycleTime);
        mEmitDebt += emissionRate * slice;
        // The fraction is carried over. At 20 per second and steps of 0.016 the debt grows by
        // 0.32, so the fourth step reaches 1.28, emits one and keeps 0.28.
        const int n = static_cast<int>(mEmitDebt);
        if (n > 0) {
            Emit(n);
            mEmitDebt -= static_cast<float>(n);
        }
        mCycleTime += slice;
        step -= slice;
        if (mCycleTime >= cycle - 1e-6f) {
            if (loop) {
                mCycleTime = 0;
                if (burstCount > 0) Emit(burstCount);
            } else {
                mEmitting = false;
            }
        }
    }
}

void ParticleEmitter::Update() { Simulate(Time::deltaTime()); }

Color ParticleEmitter::ColorOf(const Particle& p) const { return Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f)); }

float ParticleEmitter::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize * (1.0f + (endSizeFactor - 1.0f) * t);
}

}  // namespace engine
