/*
 * Blends between the keys around a time, which must be stored in ascending order: keys (0, 0) and
 * (2, 10) give 2.5 at 0.5.
 */
#include "engine/core/Curve.h"

namespace eng {

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.f;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      float u = span > 0.f ? (t - a.time) / span : 1.f;
      return a.value + (b.value - a.value) * u;
    }
  }
  return keys.back().value;
}

}  // namespace eng
