/*
 * Stands between the sources and a backend: Start scales the asked volume by the player's music or
 * effects volume, plays the clip and records it, while Stop and IsPlaying pass voice numbers on.
 * It begins with the silent backend or a given one; if a device is wanted, backend() tries once to
 * put it in place. The master volume and the held state are remembered here, so that a device
 * opened late still receives them.
 */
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
// A value that is not finite counts as 1, since clamp would let NaN through.
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }
float Rate(float v) { return std::isfinite(v) ? std::clamp(v, 0.25f, 4.f) : 1.f; }
}  // namespace

AudioSystem::AudioSystem(bool silent) : mBackend(std::make_unique<SilentBackend>()), mDeviceWanted(!silent) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : mBackend(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

// Opening the sound device takes tens of milliseconds: it waits until the
// first frame is on screen, unless a sound wants it sooner.
AudioBackend& AudioSystem::backend() {
  if (!mDeviceWanted) return *mBackend;
  // Cleared before the attempt, so a failed opening is not repeated with each sound.
  mDeviceWanted = false;
  std::string error;
  if (auto device = SdlMixerBackend::Open(error)) {
    device->SetMasterVolume(mMaster);
    device->SetPaused(mHeld);
    mBackend = std::move(device);
  } else {
    mNotice = "audio: no sound device (" + error + "), the game plays silently";
  }
  return *mBackend;
}

void AudioSystem::PollInput() {
  if (++mPolls > 1) backend();
  if (!mNotice.empty()) Log::Warning(mNotice);
  mNotice.clear();
}

void AudioSystem::OnClockHeld(bool held) {
  mHeld = held;
  mBackend->SetPaused(held);
}

int AudioSystem::Start(AudioClip& clip, AudioSource& source, float volume, bool loop, bool oneShot,
                       const SoundVariant& variant) {
  PlayedSound p;
  p.clip = clip.name;
  p.source = source.gameObject().Path();
  p.volume = volume;
  p.oneShot = oneShot;
  p.time = Time::time();
  p.variant = variant.name;
  p.pitch = Rate(variant.pitch);
  // A volume of 0.5 with effects at 0.6 plays at 0.3, while the record keeps 0.5.
  float mixed = Unit(volume) * (loop ? mMusic : mEffects);
  p.voice = backend().Play(clip, mixed, loop, p.pitch);
  mPlayed.push_back(std::move(p));
  return mPlayed.back().voice;
}

void AudioSystem::Stop(int voice) {
  // Goes to mBackend directly, so stopping a sound does not open the device.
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
