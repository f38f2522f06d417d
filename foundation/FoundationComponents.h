// The framework's component types by name, for prefab and scene files.
#pragma once

namespace tolvane {

/// Registers the framework's components (DelayDisable, ...). Idempotent.
void RegisterFoundationComponents();

}  // namespace tolvane
