#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 64;
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs nothing; OGG clips fail to decode if this did not work
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  b->mVoiceOnChannel.assign(Mix_AllocateChannels(kStartChannels), -1);
  return b;
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltMusic();
  if (mMusic) Mix_FreeMusic(mMusic);
  Mix_HaltChannel(-1);
  for (auto& [clip, d] : mDecoded) Free(d);
  for (auto& d : mRetired) Free(d);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Free(Decoded& d) {
  if (d.chunk) Mix_FreeChunk(d.chunk);
  d.chunk = nullptr;
}

Mix_Chunk* SdlMixerBackend::ChunkFor(AudioClip& clip) {
  auto it = mDecoded.find(&clip);
  if (it != mDecoded.end()) {
    if (it->second.life.lock() == clip.LifetimeToken()) return it->second.chunk;
    // Another clip now lives at this address; the old sound may still be playing.
    mRetired.push_back(std::move(it->second));
    mDecoded.erase(it);
  }
  Decoded d;
  d.life = clip.LifetimeToken();
  if (!clip.bytes.empty()) {
    d.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(clip.bytes.data(), int(clip.bytes.size())), 1);
    if (!d.chunk) Log::Warning("audio: cannot decode '" + clip.name + "': " + Mix_GetError());
  } else {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    std::size_t frames = std::max<std::size_t>(1, std::size_t(double(clip.length) * freq));
    d.silence.assign(frames * channels * (SDL_AUDIO_BITSIZE(format) / 8), 0);
    d.chunk = Mix_QuickLoad_RAW(d.silence.data(), Uint32(d.silence.size()));
  }
  Mix_Chunk* chunk = d.chunk;
  mDecoded[&clip] = std::move(d);
  return chunk;
}

int SdlMixerBackend::PlayStreamed(AudioClip& clip, float volume) {
  if (mMusicVoice >= 0 && Mix_PlayingMusic()) return -1;
  if (mMusicPath != clip.path) {
    if (mMusic) Mix_FreeMusic(mMusic);
    mMusic = Mix_LoadMUS(clip.path.c_str());
    mMusicPath = mMusic ? clip.path : std::string();
  }
  if (!mMusic || Mix_PlayMusic(mMusic, -1) != 0) return -1;
  mMusicVolume = std::clamp(volume, 0.f, 1.f);
  ApplyMusicVolume();
  mMusicVoice = mNext++;
  return mMusicVoice;
}

void SdlMixerBackend::ApplyMusicVolume() {
  // The master volume scales channels only; the stream takes it here.
  Mix_VolumeMusic(int(mMusicVolume * mMaster * MIX_MAX_VOLUME + 0.5f));
}

int SdlMixerBackend::Play(AudioClip& clip, float volume, bool loop) {
  if (loop && !clip.path.empty()) {
    if (int voice = PlayStreamed(clip, volume); voice >= 0) return voice;
  }
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 && int(mVoiceOnChannel.size()) < kMaxChannels) {
    // Every channel busy: grow rather than drop the sound.
    int count = Mix_AllocateChannels(std::min(kMaxChannels, int(mVoiceOnChannel.size()) * 2));
    mVoiceOnChannel.resize(count, -1);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel < 0 || channel >= int(mVoiceOnChannel.size())) return -1;
  Mix_Volume(channel, int(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
  int voice = mNext++;
  if (int old = mVoiceOnChannel[channel]; old >= 0) mChannelOfVoice.erase(old);
  mVoiceOnChannel[channel] = voice;
  mChannelOfVoice[voice] = channel;
  return voice;
}

int SdlMixerBackend::ChannelOf(int voice) const {
  auto it = mChannelOfVoice.find(voice);
  return it == mChannelOfVoice.end() ? -1 : it->second;
}

void SdlMixerBackend::Stop(int voice) {
  if (voice >= 0 && voice == mMusicVoice) {
    Mix_HaltMusic();
    mMusicVoice = -1;
    return;
  }
  int channel = ChannelOf(voice);
  if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlMixerBackend::IsPlaying(int voice) const {
  if (voice >= 0 && voice == mMusicVoice) return Mix_PlayingMusic() != 0;
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel);
}

void SdlMixerBackend::SetMasterVolume(float volume) {
  mMaster = std::clamp(volume, 0.f, 1.f);
  Mix_MasterVolume(int(mMaster * MIX_MAX_VOLUME + 0.5f));
  ApplyMusicVolume();
}

void SdlMixerBackend::SetPaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace eng
