/*
 * Makes each level from the one before by averaging blocks, swapping two buffers so that the level
 * being read is never the one being written. The caller's pixels are read in place and must stay
 * alive until the first step has run.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace eng {

MipChain::MipChain(const std::uint8_t* pixels, int width, int height, int channels)
    : mFirst(pixels), mWidth(std::max(width, 1)), mHeight(std::max(height, 1)), mChannels(std::max(channels, 1)) {}

bool MipChain::Next() {
  if (mWidth == 1 && mHeight == 1) return false;
  // 5x3 goes to 2x1, then 1x1.
  const int w = std::max(mWidth / 2, 1), h = std::max(mHeight / 2, 1);
  // A side of one is not halved: its texels pair along the other side only.
  const int dx = mWidth > 1 ? 1 : 0, dy = mHeight > 1 ? 1 : 0;
  const std::uint8_t* src = data();
  const std::size_t row = std::size_t(mWidth) * std::size_t(mChannels);
  mSpare.resize(std::size_t(w) * std::size_t(h) * std::size_t(mChannels));
  std::uint8_t* out = mSpare.data();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* top = src + std::size_t(y * (1 + dy)) * row;
    const std::uint8_t* bottom = top + std::size_t(dy) * row;
    for (int x = 0; x < w; ++x) {
      const std::size_t left = std::size_t(x * (1 + dx)) * std::size_t(mChannels);
      const std::size_t right = left + std::size_t(dx * mChannels);
      for (int c = 0; c < mChannels; ++c)
        *out++ = std::uint8_t((top[left + std::size_t(c)] + top[right + std::size_t(c)] +
                               bottom[left + std::size_t(c)] + bottom[right + std::size_t(c)] + 2) /
                              4);
    }
  }
  // The old level's storage becomes the next spare, so ask data() for its pointer again after each
  // step.
  mLevel.swap(mSpare);
  mWidth = w;
  mHeight = h;
  return true;
}

}  // namespace eng
