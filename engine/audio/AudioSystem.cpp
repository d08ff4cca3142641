// Placeholder until the audio module lands.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"

namespace eng {
namespace {
class SilentBackend : public AudioBackend {
 public:
  const char* Name() const override { return "silent"; }
  int Play(AudioClip&, float, bool) override { return -1; }
  void Stop(int) override {}
  bool IsPlaying(int) const override { return false; }
  void SetMasterVolume(float) override {}
};
}  // namespace
AudioSystem::AudioSystem(bool) : mBackend(std::make_unique<SilentBackend>()) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::SetVolumes(float master, float music, float effects) {
  mMaster = master;
  mMusic = music;
  mEffects = effects;
}
AudioClip::~AudioClip() = default;
std::unique_ptr<Asset> AudioClip::LoadFile(const std::string&, std::string& error) {
  error = "audio loading is not built yet";
  return nullptr;
}
}  // namespace eng
