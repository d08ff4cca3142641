#pragma once
// How one playing of a clip may sound apart from the clip itself: softer or
// louder, higher or lower (a footstep on carpet or on tiles). The clip stays
// the one asked for; the variant's name goes into the audio record beside it.

#include <string>

namespace eng {

struct SoundVariant {
  std::string name;    ///< empty: the clip as it is
  float volume = 1.f;  ///< factor on the source's volume
  float pitch = 1.f;   ///< playback rate: 2 sounds an octave up and lasts half as long
};

}  // namespace eng
