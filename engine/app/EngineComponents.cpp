#include "engine/app/EngineComponents.h"

namespace eng {

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterCoreComponents();
  RegisterPhysicsComponents();
  RegisterInputComponents();
  RegisterAudioComponents();
  RegisterUiComponents();
  RegisterRenderComponents();
}

}  // namespace eng
