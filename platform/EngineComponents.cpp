// Registration of the engine's own component types, so prefab and scene files can name them.
#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"

namespace engine {

void RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // One line per engine component type: ComponentRegistry::Register<Type>();
    ComponentRegistry::Register<AudioSource>();
}

}  // namespace engine
