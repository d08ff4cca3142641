/*
 * Enters AudioSource in the shared scene registry under the name "AudioSource".
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterAudioComponents() {
  auto& r = Registry::Instance();
  r.Register<AudioSource>("AudioSource");
}

}  // namespace eng
