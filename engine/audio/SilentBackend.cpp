/*
 * Keeps voices on the game clock without making sound: each has an end time, and a looping one
 * lasts until stopped.
 */
#include "engine/audio/SilentBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace eng {

int SilentBackend::Play(AudioClip& clip, float, bool loop, float pitch) {
  double now = Time::time();
  std::erase_if(mVoices, [&](const auto& v) { return !v.second.loop && v.second.until <= now; });
  int voice = mNext++;
  // A 2-second clip at pitch 2 ends 1 second from now.
  mVoices[voice] = {now + clip.length / (pitch > 0.f ? pitch : 1.f), loop};
  return voice;
}

void SilentBackend::Stop(int voice) { mVoices.erase(voice); }

bool SilentBackend::IsPlaying(int voice) const {
  auto it = mVoices.find(voice);
  return it != mVoices.end() && (it->second.loop || Time::time() < it->second.until);
}

}  // namespace eng
