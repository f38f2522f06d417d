// The lifetime of a played effect: starts its particle emitters, then after a delay either gives
// the object back to the pool or destroys it.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"

#include <vector>

namespace engine {
class ParticleEmitter;
}

namespace tolvane {

class DelayDisable final : public engine::Behaviour {
    ENGINE_COMPONENT(DelayDisable)
public:
    DelayDisable() = default;
    /// A copy takes the settings; its emitters are collected afresh and no run is pending.

    /// Seconds the effect lives (raised to the longest emitter's duration when it starts).
    float delay = 0.0f;
    /// Back to the object pool instead of destroyed.
    bool usePool = false;

    static void Fields(engine::FieldList<DelayDisable>& f) {
        f.Add("delay", &DelayDisable::delay, "seconds the effect lives (at least its longest emitter)")
            .Add("usePool", &DelayDisable::usePool, "give the object back to the object pool instead of destroying it");
    }

    /// Starts every emitter and the run: after `delay` seconds of game time the emitters stop and
    /// the object goes back to the pool (usePool), or the object is destroyed.
    void Play();
    /// Starts every emitter only; the effect stays.
    void PlayEmitters();

    /// The emitters of the object and its children, collected when the component was created.
    const std::vector<engine::Ref<engine::ParticleEmitter>>& emitters() const { return mPs; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine PooledRun();
    void Collect();

    std::vector<engine::Ref<engine::ParticleEmitter>> mPs;
    bool mCollected = false;
    engine::RoutineHandle wfs;
};

}  // namespace tolvane
