/*
 * Registers the game's component groups, guarded so that repeated calls do nothing.
 */
#include "game/GameComponents.h"

namespace game {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterServices();
  RegisterFlow();
  RegisterGathering();
  RegisterShelter();
  RegisterControl();
}

}  // namespace game
