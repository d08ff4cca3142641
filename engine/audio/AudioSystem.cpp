#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }
}  // namespace

AudioSystem::AudioSystem(bool silent) {
  if (!silent) {
    std::string error;
    mBackend = SdlMixerBackend::Open(error);
    if (!mBackend) mNotice = "audio: no sound device (" + error + "), the game plays silently";
  }
  if (!mBackend) mBackend = std::make_unique<SilentBackend>();
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : mBackend(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::PollInput() {
  // The runtime's log is not reachable yet when the device is opened.
  if (!mNotice.empty()) Log::Warning(mNotice);
  mNotice.clear();
}

int AudioSystem::Start(AudioClip& clip, AudioSource& source, float volume, bool loop, bool oneShot) {
  PlayedSound p;
  p.clip = clip.name;
  p.source = source.gameObject().Path();
  p.volume = volume;
  p.oneShot = oneShot;
  p.time = Time::time();
  mPlayed.push_back(std::move(p));
  float mixed = Unit(volume) * (loop ? mMusic : mEffects);
  return mBackend->Play(clip, mixed, loop);
}

void AudioSystem::Stop(int voice) {
  if (voice >= 0) mBackend->Stop(voice);
}

bool AudioSystem::IsPlaying(int voice) const { return voice >= 0 && mBackend->IsPlaying(voice); }

int AudioSystem::CountPlayed(const std::string& clipName) const {
  return int(std::count_if(mPlayed.begin(), mPlayed.end(), [&](const PlayedSound& p) { return p.clip == clipName; }));
}

void AudioSystem::SetVolumes(float master, float music, float effects) {
  mMaster = Unit(master);
  mMusic = Unit(music);
  mEffects = Unit(effects);
  mBackend->SetMasterVolume(mMaster);
}

}  // namespace eng
