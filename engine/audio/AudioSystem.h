#pragma once
// Audio output of one runtime: a backend (SDL2_mixer, or silent when headless
// or when no device opens) and a record of every clip that started.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace eng {

class AudioClip;
class AudioSource;

struct PlayedSound {
  std::string clip;    // clip name
  std::string source;  // object path of the source
  float volume = 1.f;
  bool oneShot = false;
  double time = 0.0;   // game time it started
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  /// Starts the clip; returns a channel or -1.
  virtual int Play(AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(int channel) = 0;
  virtual bool IsPlaying(int channel) const = 0;
  virtual void SetMasterVolume(float volume) = 0;
};

class AudioSystem : public EngineSystem {
 public:
  /// `silent` picks the silent backend; otherwise SDL2_mixer, falling back to silent.
  explicit AudioSystem(bool silent);
  ~AudioSystem() override;
  AudioBackend& backend() { return *mBackend; }
  /// Called by AudioSource; records and plays.
  int Start(AudioClip& clip, AudioSource& source, float volume, bool loop, bool oneShot);
  const std::vector<PlayedSound>& Played() const { return mPlayed; }
  int CountPlayed(const std::string& clipName) const;
  void SetVolumes(float master, float music, float effects);
  float effectsVolume() const { return mEffects; }

  static AudioSystem* Current() { return sCurrent; }
  static void SetCurrent(AudioSystem* s) { sCurrent = s; }

 private:
  std::unique_ptr<AudioBackend> mBackend;
  std::vector<PlayedSound> mPlayed;
  float mMaster = 1.f, mMusic = 1.f, mEffects = 1.f;
  static inline AudioSystem* sCurrent = nullptr;
};

}  // namespace eng
