#pragma once
// An audio source: the clip it holds and its volume. Play restarts it with its
// clip; PlayOneShot plays a clip once over whatever plays; Stop ends both.
// A looping source plays at the music volume, others at the effects volume.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  Ref<AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  /// Plays its clip whenever it becomes active and enabled.
  bool playOnAwake = false;

  ~AudioSource() override;

  /// Stops what Play started and starts `clip` from its beginning; with no clip, only stops.
  void Play();
  /// Plays `oneShot` once at volume × `volumeScale`, leaving whatever plays alone.
  void PlayOneShot(AudioClip& oneShot, float volumeScale = 1.f);
  /// Stops the clip of Play and every one-shot.
  void Stop();
  /// The clip of Play or a one-shot is still sounding.
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  AudioSystem* System() const;
  int mVoice = -1;             // of Play
  std::vector<int> mOneShots;  // voices of PlayOneShot that may still sound
};

}  // namespace eng
