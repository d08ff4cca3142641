#pragma once
// The smaller levels of a texture, made on the CPU. glGenerateMipmap on the
// software rasterizer draws every level through a blit whose shaders it
// compiles first, once per pixel format: tens of milliseconds before the
// first frame, for levels that are only a mean of texels.

#include <cstdint>
#include <vector>

namespace eng {

class MipChain {
 public:
  /// Starts at the full-size level: `channels` bytes a pixel, rows packed.
  MipChain(const std::uint8_t* pixels, int width, int height, int channels);
  /// Steps to the next level, each side halved and rounded down (at least 1),
  /// each texel the rounded mean of the 2x2 block it covers (1x2 or 2x1 on a
  /// side of one; an odd last row or column is left out). False once the
  /// level is 1x1.
  bool Next();
  const std::uint8_t* data() const { return mLevel.empty() ? mFirst : mLevel.data(); }
  int width() const { return mWidth; }
  int height() const { return mHeight; }

 private:
  const std::uint8_t* mFirst;
  int mWidth, mHeight, mChannels;
  std::vector<std::uint8_t> mLevel, mSpare;
};

}  // namespace eng
