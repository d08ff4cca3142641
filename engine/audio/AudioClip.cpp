/*
 * Builds clips in two ways: in code from a name and a length, with no bytes behind them, or from a
 * file whose encoded bytes are kept and measured. Loading reads the whole file first and measures
 * it second, and a failure of either step gives a null pointer and a message led by the path.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cmath>

#include "engine/audio/OggVorbisLength.h"
#include "engine/core/WholeFile.h"

namespace eng {

std::unique_ptr<AudioClip> AudioClip::Make(const std::string& name, float seconds) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = name;
  // NaN, infinity and negative lengths all become 0.
  clip->length = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
  return clip;
}

bool AudioClip::MeasureLength(const std::vector<std::uint8_t>& bytes, float& seconds, std::string& error) {
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS"))
    return OggVorbisLength::Read(bytes, seconds, error);
  // SDL's WAV reader needs no audio device, so headless runs know the length too.
  SDL_AudioSpec spec;
  Uint8* pcm = nullptr;
  Uint32 size = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &size)) {
    error = std::string("not a WAV or OGG sound (") + SDL_GetError() + ")";
    return false;
  }
  // One frame holds a sample for each channel: 16-bit stereo takes 4 bytes, so 176400 bytes at
  // 44100 Hz last 1 second.
  int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  seconds = frameBytes > 0 && spec.freq > 0 ? float(double(size) / frameBytes / spec.freq) : 0.f;
  SDL_FreeWAV(pcm);
  return true;
}

std::unique_ptr<Asset> AudioClip::LoadFile(const std::string& path, std::string& error) {
  auto clip = std::make_unique<AudioClip>();
  if (!WholeFile::Read(path, clip->bytes)) {
    error = path + ": cannot open the sound file";
    return nullptr;
  }
  std::string why;
  if (!MeasureLength(clip->bytes, clip->length, why)) {
    error = path + ": " + why;
    return nullptr;
  }
  clip->path = path;
  return clip;
}

}  // namespace eng
