// Registration of the framework's component types, so prefab and scene files can name them.
#include "foundation/FoundationComponents.h"

#include "foundation/HpManager.h"
#include "foundation/MeshItem.h"

#include "foundation/DelayDisable.h"
#include "foundation/GameCoroutine.h"
#include "foundation/ObjectPool.h"
#include "foundation/NoDrawingRayCast.h"
#include "foundation/TweenCanvasAlpha.h"
#include "foundation/TweenScale.h"
#include "platform/ComponentRegistry.h"

namespace tolvane {

// Registers eight component types with the engine's registry, behind a static flag that lets the
// body run once per process. Later calls return at the flag, so callers need not track whether
// registration has already happened.
void RegisterFoundationComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // A new framework component needs its own line here before files can name it.
    engine::ComponentRegistry::Register<DelayDisable>();
    engine::ComponentRegistry::Register<GameCoroutine>();
    engine::ComponentRegistry::Register<ObjectPool>();
    engine::ComponentRegistry::Register<MeshItem>();
    engine::ComponentRegistry::Register<HpManager>();
    engine::ComponentRegistry::Register<TweenCanvasAlpha>();
    engine::ComponentRegistry::Register<TweenScale>();
    engine::ComponentRegistry::Register<NoDrawingRayCast>();
}

}  // namespace tolvane
