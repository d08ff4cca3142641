#pragma once
// Registers the engine's own components (colliders, camera, UI widgets,
// audio source, ...) with the scene registry, once per process.

namespace eng {
void RegisterCoreComponents();
void RegisterPhysicsComponents();
void RegisterInputComponents();
void RegisterAudioComponents();
void RegisterUiComponents();
void RegisterRenderComponents();
void RegisterEngineComponents();
}  // namespace eng
