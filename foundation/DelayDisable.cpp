#include "foundation/DelayDisable.h"

#include "foundation/ObjectPool.h"
#include "platform/GameObject.h"
#include "platform/render/ParticleEmitter.h"

#include <algorithm>

namespace tolvane {

void DelayDisable::Awake() { Collect(); }

void DelayDisable::Collect() {
    if (mCollected) return;
    mCollected = true;
    mPs.clear();
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleEmitter>(true)) mPs.emplace_back(ps);
}

void DelayDisable::PlayEmitters() {
    Collect();
    for (const auto& ps : mPs)
        if (ps) {
            delay = std::max(delay, ps->duration);
            ps->Play();
        }
}

void DelayDisable::Play() {
    PlayEmitters();
    if (wfs) StopRoutine(wfs);
    wfs = {};
    if (usePool) {
        wfs = StartRoutine(PooledRun());
    } else {
        engine::GameObject::Destroy(gameObject(), delay);
    }
}

engine::Routine DelayDisable::PooledRun() {
    co_await engine::WaitForSeconds(delay);
    wfs = {};
    for (const auto& ps : mPs)
        if (ps) ps->Stop();
    ObjectPool::Destroy(gameObject());
}

// A deactivated effect (parked, or hidden with its parent) loses its routine with the engine;
// the handle goes with it, and destruction drops the run the same way.
void DelayDisable::OnDisable() { wfs = {}; }

}  // namespace tolvane
