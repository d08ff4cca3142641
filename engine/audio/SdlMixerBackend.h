#pragma once
// Sound through SDL2_mixer. Clips are decoded for the device's format the
// first time they play and kept until the backend closes, and so is each
// faster or slower copy of a clip, made once per rate; voices are numbered
// so that a channel reused by a later sound is not taken for an earlier one.
// A looping clip read from a file (the music) is streamed from that file
// instead of decoded whole; SDL2_mixer streams one at a time, so a second
// loop that starts while it plays is decoded as any other clip.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

struct Lifetime;

class SdlMixerBackend : public AudioBackend {
 public:
  /// Opens the audio device; nullptr and the reason when there is none.
  static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
  ~SdlMixerBackend() override;

  const char* Name() const override { return "sdl_mixer"; }
  int Play(AudioClip& clip, float volume, bool loop, float pitch) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetMasterVolume(float volume) override;
  void SetPaused(bool paused) override;

 private:
  SdlMixerBackend() = default;
  struct Decoded {
    std::weak_ptr<Lifetime> life;  // the clip it came from
    Mix_Chunk* chunk = nullptr;
    std::vector<std::uint8_t> samples;  // of a clip made in code, or of a faster or slower copy
  };
  /// The clip decoded, played at `pitch`; the clip as it is when the device's
  /// sample format has no copy at another rate.
  Mix_Chunk* ChunkFor(AudioClip& clip, float pitch);
  /// `plain` at another rate into `d`; false when the device's format cannot be copied.
  bool CopyAtRate(const Mix_Chunk& plain, float pitch, Decoded& d) const;
  /// Starts `clip` on the music stream; -1 when the stream is taken or the file will not open.
  int PlayStreamed(AudioClip& clip, float volume);
  void ApplyMusicVolume();
  int ChannelOf(int voice) const;
  void Free(Decoded& d);

  std::map<std::pair<const AudioClip*, int>, Decoded> mDecoded;  // by clip and rate in thousandths
  std::vector<Decoded> mRetired;                                 // of clips that are gone; may still be sounding
  std::vector<int> mVoiceOnChannel;
  std::map<int, int> mChannelOfVoice;
  int mNext = 0;
  Mix_Music* mMusic = nullptr;  // the stream, opened from mMusicPath
  std::string mMusicPath;
  int mMusicVoice = -1;  // the voice on the stream; -1 when none
  float mMusicVolume = 1.f, mMaster = 1.f;
};

}  // namespace eng
