/*
 * Runs the registration function of each engine module, core first; a static flag makes later
 * calls return at once.
 */
#include "engine/app/EngineComponents.h"

#include "engine/audio/AudioComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/CoreComponents.h"
#include "engine/ui/UiComponents.h"

namespace eng {

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  // Set before the calls below, so a nested call would return too.
  done = true;
  RegisterCoreComponents();
  RegisterPhysicsComponents();
  RegisterInputComponents();
  RegisterAudioComponents();
  RegisterUiComponents();
  RegisterRenderComponents();
}

}  // namespace eng
