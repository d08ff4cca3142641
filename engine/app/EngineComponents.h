#pragma once
// Registers the engine's own components (colliders, camera, UI widgets,
// audio source, ...) with the scene registry, once per process; each module
// registers its own.

namespace eng {
void RegisterEngineComponents();
}  // namespace eng
