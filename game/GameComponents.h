#pragma once
// Registers every component of the game with the scene registry.

namespace game {
void RegisterFlow();
void RegisterGathering();
void RegisterShelter();
void RegisterControl();
void RegisterServices();

/// All of the above, once per process.
void RegisterGameComponents();
}  // namespace game
