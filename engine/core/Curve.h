#pragma once
// A curve of (time, value) keys, evaluated by linear interpolation and held
// at its ends. Scene data for effects such as the head bob.

#include <vector>

namespace eng {

struct Curve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;

  float Evaluate(float t) const;
  /// Time of the last key (0 for an empty curve).
  float Duration() const { return keys.empty() ? 0.f : keys.back().time; }
};

}  // namespace eng
