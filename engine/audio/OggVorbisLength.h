#pragma once
// The length of an Ogg Vorbis stream read from its pages, without decoding:
// the last page's sample count over the rate in the identification header.
// (The browser build's only Vorbis decoder is SDL_mixer's, which reads
// through its own streams and cannot be handed bytes in memory.)

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class OggVorbisLength {
 public:
  /// False and a reason when the bytes are not a whole Ogg Vorbis stream.
  static bool Read(const std::vector<std::uint8_t>& bytes, float& seconds, std::string& error);
};

}  // namespace eng
