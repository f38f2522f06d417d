// The one list of component registrations, called at start-up and by tests.
#include "app/GameComponents.h"

#include "foundation/FoundationComponents.h"
#include "platform/ComponentRegistry.h"
#include "units/SoldierController.h"

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineComponents();
    tolvane::RegisterFoundationComponents();
    engine::ComponentRegistry::Register<SoldierController>();
}
