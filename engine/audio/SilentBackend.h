#pragma once
// The backend of headless runs and of machines without a sound device: it
// plays nothing, and a voice "plays" for its clip's length of game time
// (shorter when played faster).

#include <map>

#include "engine/audio/AudioSystem.h"

namespace eng {

class SilentBackend : public AudioBackend {
 public:
  const char* Name() const override { return "silent"; }
  int Play(AudioClip& clip, float volume, bool loop, float pitch) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetMasterVolume(float) override {}

 private:
  struct Voice {
    double until;
    bool loop;
  };
  std::map<int, Voice> mVoices;
  int mNext = 0;
};

}  // namespace eng
