// Particle emitters: simple CPU particles for effects (sparks, dust, coins), drawn as camera-facing quads.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

/// Emits particles from its object's position into a cone around its up axis (local +Y), or in all
/// directions when `spread` is 180. Particles live in world space and use game time (they stop with
/// the time scale). Draws use their own random source, so effects never change the game's draws.
class ParticleEmitter : public Behaviour {
    ENGINE_COMPONENT(ParticleEmitter)
public:
    /// Length of one emission cycle in seconds (the "main duration").
    float duration = 1.0f;
    /// Starts a new cycle when one ends.
    bool loop = false;
    bool playOnAwake = true;
    /// Particles per second during a cycle.
    float emissionRate = 20.0f;
    /// Particles emitted at once when a cycle starts.
    int burstCount = 0;
    /// Seconds a particle lives.
    float startLifetime = 0.6f;
    /// Initial speed, world units per second.
    float startSpeed = 2.0f;
    /// Diameter, world units.
    float startSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    /// Colour at the end of a particle's life (the alpha fades towards it).
    Color endColor{1, 1, 1, 0};
    /// Size at the end of life relative to the start.
    float endSizeFactor = 1.0f;
    /// Half angle of the emission cone in degrees.
    float spread = 25.0f;
    /// Downward acceleration, world units per second squared.
    float gravity = 0.0f;
    int maxParticles = 200;

    static void Fields(FieldList<ParticleEmitter>& f) {
        f.Add("duration", &ParticleEmitter::duration, "length of one cycle, seconds")
            .Add("loop", &ParticleEmitter::loop, "repeat cycles")
            .Add("playOnAwake", &ParticleEmitter::playOnAwake, "start playing when created")
            .Add("emissionRate", &ParticleEmitter::emissionRate, "particles per second")
            .Add("burstCount", &ParticleEmitter::burstCount, "particles at the start of a cycle")
            .Add("startLifetime", &ParticleEmitter::startLifetime, "life of a particle, seconds")
            .Add("startSpeed", &ParticleEmitter::startSpeed, "initial speed, world units per second")
            .Add("startSize", &ParticleEmitter::startSize, "diameter, world units")
            .Add("startColor", &ParticleEmitter::startColor, "colour at birth")
            .Add("endColor", &ParticleEmitter::endColor, "colour at the end of life")
            .Add("endSizeFactor", &ParticleEmitter::endSizeFactor, "size at the end of life relative to the start")
            .Add("spread", &ParticleEmitter::spread, "half angle of the emission cone, degrees")
            .Add("gravity", &ParticleEmitter::gravity, "downward acceleration, world units per second squared")
            .Add("maxParticles", &ParticleEmitter::maxParticles, "most particles alive at once");
    }

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    ~ParticleEmitter() override;

    /// Starts a cycle (restarts when already playing).
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { mParticles.clear(); }
    /// Emitting, or particles still alive.
    bool isPlaying() const { return mEmitting || !mParticles.empty(); }
    bool isEmitting() const { return mEmitting; }
    int particleCount() const { return static_cast<int>(mParticles.size()); }
    const std::vector<Particle>& particles() const { return mParticles; }
    /// Emits n particles now.
    void Emit(int n);
    /// Advances the particles by dt seconds (Update calls it with the frame's game time).
    void Simulate(float dt);

    /// Colour and size of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    static const std::vector<ParticleEmitter*>& enabledEmitters();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float NextRandom();  // 0..1
    std::vector<Particle> mParticles;
    bool mEmitting = false;
    float mCycleTime = 0;
    float mEmitDebt = 0;
    uint32_t mRandom = 0x9E3779B9u;
};

}  // namespace engine
