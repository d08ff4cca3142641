#pragma once
// A copy of decoded samples played faster or slower, as a tape would: the
// pitch and the length change together. Linear interpolation between
// neighbouring frames is enough for short effects such as footsteps.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

enum class PcmFormat { S16, F32 };  // native byte order, channels interleaved

class Varispeed {
 public:
  /// The samples of `bytes` read at `rate` frames per frame (2: half as long).
  /// Empty when there is no whole frame, or the rate is not a positive number.
  static std::vector<std::uint8_t> Copy(const std::uint8_t* pcm, std::size_t bytes, PcmFormat format, int channels,
                                        float rate);
};

}  // namespace eng
