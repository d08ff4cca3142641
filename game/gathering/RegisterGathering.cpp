/*
 * Enters the gathering components in the engine's shared registry, pairing each C++ type with a
 * text name.
 */
#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/gathering/CountdownTicks.h"
#include "game/gathering/CountdownUrgency.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/GameCanvas.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/HandGroups.h"
#include "game/gathering/HatchDrop.h"
#include "game/gathering/HatchPointer.h"
#include "game/gathering/Item.h"
#include "game/gathering/Pick.h"
#include "game/gathering/PickFlight.h"
#include "game/gathering/PickHint.h"
#include "game/gathering/ShelterCollider.h"

namespace game {

void RegisterGathering() {
  auto& r = eng::Registry::Instance();
  // The name is a literal of its own, not derived from the type: renaming a class leaves its
  // registered name unchanged, and anything that looks the component up by name depends on that
  // text. A new component of this group needs its own line here.
  r.Register<Item>("Item");
  r.Register<FastPanelManager>("FastPanelManager");
  r.Register<GameSceneManager>("GameSceneManager");
  r.Register<Pick>("Pick");
  r.Register<ShelterCollider>("ShelterCollider");
  r.Register<GameCanvas>("GameCanvas");
  // Around the run: what the HUD tells a new player.
  r.Register<PickHint>("PickHint");
  r.Register<HatchPointer>("HatchPointer");
  r.Register<CountdownUrgency>("CountdownUrgency");
  r.Register<CountdownTicks>("CountdownTicks");
  r.Register<HandGroups>("HandGroups");
  r.Register<PickFlight>("PickFlight");
  r.Register<HatchDrop>("HatchDrop");
}

}  // namespace game
