#pragma once
// Audio output of one runtime: a backend (SDL2_mixer, or silent when headless
// or when no device opens) and a record of every clip that started, for tests
// and scripts. Looping sources count as music, the rest as effects; the
// player's master, music and effects volumes scale what the backend plays,
// never what the record says.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundVariant.h"
#include "engine/core/World.h"

namespace eng {

class AudioClip;
class AudioSource;

struct PlayedSound {
  std::string clip;    // clip name ("sounds/grab")
  std::string source;  // object path of the source
  float volume = 1.f;  // as the source asked, before the player's volumes
  bool oneShot = false;
  double time = 0.0;    // game time it started
  std::string variant;  // how it was varied (a floor's kind); empty for the clip as it is
  float pitch = 1.f;    // playback rate of the variant
  int voice = -1;       // the backend's voice; -1 when nothing played
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  /// Starts the clip at `volume` (0..1) and playback rate `pitch` (1: as
  /// recorded); returns a voice, or -1 when nothing plays.
  virtual int Play(AudioClip& clip, float volume, bool loop, float pitch) = 0;
  /// Stops a voice; an ended or unknown voice is ignored.
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void SetMasterVolume(float volume) = 0;
  /// Pauses or resumes every voice where it stands.
  virtual void SetPaused(bool /*paused*/) {}
};

class AudioSystem : public EngineSystem {
 public:
  /// `silent` picks the silent backend; otherwise SDL2_mixer, opened on the
  /// second frame or the first sound, falling back to silent (with one log
  /// line) when no device opens.
  explicit AudioSystem(bool silent);
  /// Uses the given backend (tests).
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  /// What plays the sounds; opens the device if it is still to be opened.
  AudioBackend& backend();
  /// Called by AudioSource; records and plays. Returns the backend's voice.
  /// The variant's volume is already in `volume`; its pitch is kept within 0.25..4.
  int Start(AudioClip& clip, AudioSource& source, float volume, bool loop, bool oneShot,
            const SoundVariant& variant = {});
  void Stop(int voice);
  bool IsPlaying(int voice) const;
  const std::vector<PlayedSound>& Played() const { return mPlayed; }
  /// How many times the clip of that name started.
  int CountPlayed(const std::string& clipName) const;
  /// Each clamped to 0..1.
  void SetVolumes(float master, float music, float effects);
  float masterVolume() const { return mMaster; }
  float musicVolume() const { return mMusic; }
  float effectsVolume() const { return mEffects; }

  // EngineSystem
  void PollInput() override;
  /// Sounds stand still while the game clock is held.
  void OnClockHeld(bool held) override;

  static AudioSystem* Current() { return sCurrent; }
  static void SetCurrent(AudioSystem* s) { sCurrent = s; }

 private:
  std::unique_ptr<AudioBackend> mBackend;
  bool mDeviceWanted = false;  // the sound device is still to be opened
  bool mHeld = false;
  int mPolls = 0;
  std::string mNotice;  // why the device did not open; logged at the next frame
  std::vector<PlayedSound> mPlayed;
  float mMaster = 1.f, mMusic = 1.f, mEffects = 1.f;
  static inline AudioSystem* sCurrent = nullptr;
};

}  // namespace eng
