// Registration of every component type the game's prefab and scene files can name.
#pragma once

/// Registers the engine's, the framework's and the game's component types. Idempotent.
void RegisterGameComponents();
