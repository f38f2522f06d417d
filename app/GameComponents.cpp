// The one list of component registrations, called at start-up and by tests.
#include "app/GameComponents.h"

#include "foundation/GameCoroutine.h"
#include "foundation/ObjectPool.h"
#include "platform/ComponentRegistry.h"

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineComponents();
    engine::ComponentRegistry::Register<tolvane::GameCoroutine>();
    engine::ComponentRegistry::Register<tolvane::ObjectPool>();
}
