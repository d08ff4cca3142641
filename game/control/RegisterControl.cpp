/*
 * Enters the control components in the engine's registry, each under a name equal to its class
 * name. It has to run before anything looks these names up. A new component of this group needs
 * its include and its own line here.
 */
#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/control/CamRotat.h"
#include "game/control/FallGuard.h"
#include "game/control/FirstPersonExample.h"
#include "game/control/Flip.h"
#include "game/control/FloorSound.h"
#include "game/control/PlayerController.h"
#include "game/control/RotateCamera.h"
#include "game/control/ShooterMenu.h"

namespace game {

void RegisterControl() {
  auto& r = eng::Registry::Instance();
  r.Register<PlayerController>("PlayerController");
  r.Register<FirstPersonExample>("FirstPersonExample");
  r.Register<CamRotat>("CamRotat");
  r.Register<RotateCamera>("RotateCamera");
  r.Register<Flip>("Flip");
  r.Register<ShooterMenu>("ShooterMenu");
  r.Register<FallGuard>("FallGuard");
  r.Register<FloorSound>("FloorSound");
}

}  // namespace game
