/*
 * Turns a component's play and stop calls into voices of the current AudioSystem and keeps the
 * voice numbers, so that they can be stopped or queried later. The system is looked up afresh on
 * each call, and without one nothing plays or stops. Disabling or destroying the source stops the
 * voices it keeps.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Registry.h"

namespace eng {

AudioSource::~AudioSource() { Stop(); }

AudioSystem* AudioSource::System() const { return AudioSystem::Current(); }

void AudioSource::Play() {
  AudioSystem* audio = System();
  if (!audio) return;
  audio->Stop(mVoice);
  // Reset before the clip is checked, so a source without a clip does not hold on to the stopped
  // voice.
  mVoice = -1;
  if (AudioClip* c = clip.Get()) mVoice = audio->Start(*c, *this, volume, loop, false);
}

void AudioSource::PlayOneShot(AudioClip& oneShot, float volumeScale) {
  SoundVariant plain;
  plain.volume = volumeScale;
  PlayOneShot(oneShot, plain);
}

void AudioSource::PlayOneShot(AudioClip& oneShot, const SoundVariant& variant) {
  AudioSystem* audio = System();
  if (!audio) return;
  // Ended voices are dropped here, so the list does not grow with every one-shot.
  std::erase_if(mOneShots, [&](int v) { return !audio->IsPlaying(v); });
  int voice = audio->Start(oneShot, *this, volume * variant.volume, false, true, variant);
  if (voice >= 0) mOneShots.push_back(voice);
}

void AudioSource::PlayToEnd(AudioClip& oneShot, float volumeScale) {
  // The returned voice is not stored, which is what keeps it out of reach of Stop and isPlaying.
  if (AudioSystem* audio = System()) audio->Start(oneShot, *this, volume * volumeScale, false, true);
}

void AudioSource::Stop() {
  AudioSystem* audio = System();
  if (!audio) return;
  audio->Stop(mVoice);
  mVoice = -1;
  for (int v : mOneShots) audio->Stop(v);
  mOneShots.clear();
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = System();
  if (!audio) return false;
  if (audio->IsPlaying(mVoice)) return true;
  for (int v : mOneShots)
    if (audio->IsPlaying(v)) return true;
  return false;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace eng
