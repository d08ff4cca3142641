/*
 * Plays clips through SDL2_mixer on two paths: a looping clip with a file path at normal rate
 * tries the single music stream, and everything else, or a loop the stream refuses, is decoded
 * into a chunk and put on a channel. Both paths take voice numbers from mNext, and the tables
 * between voices and channels keep an old voice from reaching a newer sound. Open has to find the
 * library first, since the methods call through sMixer.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/Varispeed.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 64;
const MixerLibrary* sMixer = nullptr;  // set by the first Open that finds the library
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
  sMixer = MixerLibrary::Get(error);
  if (!sMixer) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (sMixer->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // The audio subsystem stays up, as it does when a device opens: quitting
    // it waits on SDL's device watcher, which sleeps in steps of 100 ms, and
    // this runs before the first frame when the first scene starts music.
    error = SDL_GetError();
    return nullptr;
  }
  sMixer->Init(MIX_INIT_OGG);  // WAV needs nothing; OGG clips fail to decode if this did not work
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  // Sized by the count the mixer really granted, not the one asked for; -1 marks a channel that
  // has had no voice.
  b->mVoiceOnChannel.assign(sMixer->AllocateChannels(kStartChannels), -1);
  return b;
}

SdlMixerBackend::~SdlMixerBackend() {
  // Playback halts before its data is freed, and the chunks are freed before the mixer closes.
  sMixer->HaltMusic();
  if (mMusic) sMixer->FreeMusic(mMusic);
  sMixer->HaltChannel(-1);
  for (auto& [clip, d] : mDecoded) Free(d);
  for (auto& d : mRetired) Free(d);
  sMixer->CloseAudio();
  sMixer->Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Free(Decoded& d) {
  if (d.chunk) sMixer->FreeChunk(d.chunk);
  d.chunk = nullptr;
}

Mix_Chunk* SdlMixerBackend::ChunkFor(AudioClip& clip, float pitch) {
  // Rates are keyed in thousandths, so 1.0594 and 1.0591 share the copy at 1059.
  int milli = int(std::lround(pitch * 1000.f));
  auto key = std::make_pair(static_cast<const AudioClip*>(&clip), milli);
  auto it = mDecoded.find(key);
  if (it != mDecoded.end()) {
    // The address alone does not identify a clip, so the lifetime has to match too. Retired sounds
    // are freed only in the destructor.
    if (it->second.life.lock() == clip.LifetimeToken()) return it->second.chunk;
    // Another clip now lives at this address; the old sound may still be playing.
    mRetired.push_back(std::move(it->second));
    mDecoded.erase(it);
  }
  Decoded d;
  d.life = clip.LifetimeToken();
  if (milli != 1000) {
    // A rate of 1 gives 1000 thousandths, so this recursion is one level deep. If no copy can be
    // made, the plain chunk is returned and nothing is stored under this rate.
    Mix_Chunk* plain = ChunkFor(clip, 1.f);
    if (!plain || !CopyAtRate(*plain, float(milli) / 1000.f, d)) return plain;
  } else if (!clip.bytes.empty()) {
    d.chunk = sMixer->LoadWAV_RW(SDL_RWFromConstMem(clip.bytes.data(), int(clip.bytes.size())), 1);
    if (!d.chunk) Log::Warning("audio: cannot decode '" + clip.name + "': " + SDL_GetError());
  } else {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    sMixer->QuerySpec(&freq, &format, &channels);
    // At least one frame, so the buffer is not empty for a length of 0. Half a second at 44100 Hz
    // gives 22050 frames, or 88200 bytes in 16-bit stereo.
    std::size_t frames = std::max<std::size_t>(1, std::size_t(double(clip.length) * freq));
    d.samples.assign(frames * channels * (SDL_AUDIO_BITSIZE(format) / 8), 0);
    d.chunk = sMixer->QuickLoad_RAW(d.samples.data(), Uint32(d.samples.size()));
  }
  Mix_Chunk* chunk = d.chunk;
  // The chunk points into the samples, and moving the vector keeps its buffer where it is. A null
  // chunk is stored too, so a clip that cannot be decoded is warned about once and not tried
  // again.
  mDecoded[key] = std::move(d);
  return chunk;
}

bool SdlMixerBackend::CopyAtRate(const Mix_Chunk& plain, float pitch, Decoded& d) const {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  sMixer->QuerySpec(&freq, &format, &channels);
  PcmFormat pcm;
  if (format == AUDIO_S16SYS)
    pcm = PcmFormat::S16;
  else if (format == AUDIO_F32SYS)
    pcm = PcmFormat::F32;
  else
    return false;
  d.samples = Varispeed::Copy(plain.abuf, plain.alen, pcm, channels, pitch);
  if (d.samples.empty()) return false;
  d.chunk = sMixer->QuickLoad_RAW(d.samples.data(), Uint32(d.samples.size()));
  return d.chunk != nullptr;
}

int SdlMixerBackend::PlayStreamed(AudioClip& clip, float volume) {
  if (mMusicVoice >= 0 && sMixer->PlayingMusic()) return -1;
  // The same file starts again without being reopened. After a failed load the path is empty, so
  // the next attempt loads again.
  if (mMusicPath != clip.path) {
    if (mMusic) sMixer->FreeMusic(mMusic);
    mMusic = sMixer->LoadMUS(clip.path.c_str());
    mMusicPath = mMusic ? clip.path : std::string();
  }
  if (!mMusic || sMixer->PlayMusic(mMusic, -1) != 0) return -1;
  mMusicVolume = std::clamp(volume, 0.f, 1.f);
  ApplyMusicVolume();
  mMusicVoice = mNext++;
  return mMusicVoice;
}

void SdlMixerBackend::ApplyMusicVolume() {
  // The master volume scales channels only; the stream takes it here.
  sMixer->VolumeMusic(int(mMusicVolume * mMaster * MIX_MAX_VOLUME + 0.5f));
}

int SdlMixerBackend::Play(AudioClip& clip, float volume, bool loop, float pitch) {
  if (loop && !clip.path.empty() && pitch == 1.f) {
    if (int voice = PlayStreamed(clip, volume); voice >= 0) return voice;
  }
  Mix_Chunk* chunk = ChunkFor(clip, pitch);
  if (!chunk) return -1;
  // The first -1 asks for any free channel, a loop count of -1 repeats without end, and the last
  // -1 sets no time limit.
  int channel = sMixer->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
  if (channel < 0 && int(mVoiceOnChannel.size()) < kMaxChannels) {
    // Every channel busy: grow rather than drop the sound.
    int count = sMixer->AllocateChannels(std::min(kMaxChannels, int(mVoiceOnChannel.size()) * 2));
    mVoiceOnChannel.resize(count, -1);
    channel = sMixer->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
  }
  if (channel < 0 || channel >= int(mVoiceOnChannel.size())) return -1;
  // Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90.
  sMixer->Volume(channel, int(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
  int voice = mNext++;
  // The channel's previous voice is forgotten: if voice 3 ended on channel 0 and voice 9 takes it,
  // stopping 3 no longer touches 9.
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
    sMixer->HaltMusic();
    mMusicVoice = -1;
    return;
  }
  int channel = ChannelOf(voice);
  // The check matters, because HaltChannel(-1) would stop every channel.
  if (channel >= 0) sMixer->HaltChannel(channel);
}

bool SdlMixerBackend::IsPlaying(int voice) const {
  if (voice >= 0 && voice == mMusicVoice) return sMixer->PlayingMusic() != 0;
  int channel = ChannelOf(voice);
  return channel >= 0 && sMixer->Playing(channel);
}

void SdlMixerBackend::SetMasterVolume(float volume) {
  mMaster = std::clamp(volume, 0.f, 1.f);
  sMixer->MasterVolume(int(mMaster * MIX_MAX_VOLUME + 0.5f));
  // The stream's volume includes the master, so it has to be worked out again here.
  ApplyMusicVolume();
}

void SdlMixerBackend::SetPaused(bool paused) {
  if (paused) {
    sMixer->Pause(-1);
    sMixer->PauseMusic();
  } else {
    sMixer->Resume(-1);
    sMixer->ResumeMusic();
  }
}

}  // namespace eng
