#pragma once
// An audio source: the clip it holds and its volume. Play restarts it with its
// clip; PlayOneShot plays a clip once over whatever plays; Stop ends both.
// PlayToEnd hands a clip to the audio system, so that it outlives the source
// (a button's click when the button loads another scene).
// A looping source plays at the music volume, others at the effects volume.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundVariant.h"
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
  /// Plays `oneShot` once as `variant` makes it sound, at volume × the variant's volume.
  void PlayOneShot(AudioClip& oneShot, const SoundVariant& variant);
  /// Plays `oneShot` once at volume × `volumeScale` on a voice of the audio
  /// system's own: neither Stop nor this source's end cuts it, and isPlaying
  /// does not count it.
  void PlayToEnd(AudioClip& oneShot, float volumeScale = 1.f);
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
