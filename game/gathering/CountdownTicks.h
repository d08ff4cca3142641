#pragma once
// Ticks through the countdown's last seconds: one tick as the time left
// passes each whole second from `lastSeconds` down to 1, from an audio source
// of its own, so the time-out's own source and sound are left alone. The
// time-out itself is the countdown's sound: after it, no more ticks. It only
// reads the countdown.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class GameCanvas;

class CountdownTicks : public eng::Component {
 public:
  eng::Ref<GameCanvas> countdown;
  eng::Ref<eng::AudioSource> source;  ///< its own, never the countdown's
  eng::Ref<eng::AudioClip> tick;
  int lastSeconds = 10;

  // Run-time state; scripts and tests read it.
  int ticks = 0;  ///< ticks played in this scene

  void Start() override;
  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<CountdownTicks>& t);

 private:
  int mNext = 0;  ///< the whole second that ticks next; 0: none left
};

}  // namespace game
