/*
 * Resamples interleaved PCM by stepping through the source at a fractional rate and blending the
 * two frames around each position. Copy checks the input and picks the sample type; Resample
 * relies on those checks, since it subtracts one from the frame count and divides by the rate.
 */
#include "engine/audio/Varispeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

template <typename Sample>
std::vector<std::uint8_t> Resample(const std::uint8_t* pcm, std::size_t frames, int channels, double rate) {
  // Keeps the last read position within the source: 5 frames at rate 2 give 4 / 2 + 1 = 3 frames,
  // read at 0, 2 and 4.
  std::size_t outFrames = std::size_t(double(frames - 1) / rate) + 1;
  std::vector<std::uint8_t> out(outFrames * channels * sizeof(Sample));
  auto at = [&](std::size_t frame, int c) {
    Sample s;
    std::memcpy(&s, pcm + (frame * channels + c) * sizeof(Sample), sizeof(Sample));
    return double(s);
  };
  for (std::size_t i = 0; i < outFrames; ++i) {
    double pos = double(i) * rate;
    std::size_t i0 = std::min(frames - 1, std::size_t(pos));
    // At the last frame both indices are equal, so the blend reads nothing past the end.
    std::size_t i1 = std::min(frames - 1, i0 + 1);
    double t = pos - double(i0);
    for (int c = 0; c < channels; ++c) {
      double v = at(i0, c) + (at(i1, c) - at(i0, c)) * t;
      Sample s;
      if constexpr (sizeof(Sample) == 2)
        s = Sample(std::clamp(std::lround(v), -32768L, 32767L));
      else
        s = Sample(v);
      std::memcpy(out.data() + (i * channels + c) * sizeof(Sample), &s, sizeof(Sample));
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> Varispeed::Copy(const std::uint8_t* pcm, std::size_t bytes, PcmFormat format, int channels,
                                          float rate) {
  std::size_t sampleBytes = format == PcmFormat::S16 ? 2 : 4;
  if (!pcm || channels <= 0 || !std::isfinite(rate) || !(rate > 0.f)) return {};
  // A trailing partial frame is dropped: 10 bytes of stereo S16 hold 2 frames of 4 bytes.
  std::size_t frames = bytes / (sampleBytes * channels);
  if (frames == 0) return {};
  return format == PcmFormat::S16 ? Resample<std::int16_t>(pcm, frames, channels, rate)
                                  : Resample<float>(pcm, frames, channels, rate);
}

}  // namespace eng
