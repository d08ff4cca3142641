#pragma once
// An audio source: the clip it holds, its volume; Play restarts it with its
// clip, PlayOneShot plays a clip once over whatever plays.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioSource : public Component {
 public:
  Ref<AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(AudioClip& clip, float volumeScale = 1.f);
  void Stop();
  bool isPlaying() const;

  void Start() override;
  void OnDisable() override;

  int mChannel = -1;         // backend channel of Play
  double mPlayingUntil = 0;  // game time at which Play's clip ends
};

}  // namespace eng
