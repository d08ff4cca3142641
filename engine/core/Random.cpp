#include "engine/core/Random.h"

namespace eng {

int RandomSource::Range(int low, int high) {
  if (high <= low) return low;
  std::uniform_int_distribution<int> dist(low, high - 1);
  return dist(mEngine);
}

float RandomSource::Range(float low, float high) {
  if (high <= low) return low;
  // Both ends included: draw on a closed grid of 2^24 steps.
  std::uniform_int_distribution<std::uint32_t> dist(0, 1u << 24);
  float t = float(dist(mEngine)) / float(1u << 24);
  return low + (high - low) * t;
}

}  // namespace eng
