#include "engine/sdk/BackoffPolicy.h"

#include <algorithm>
#include <cmath>

namespace eng {

double BackoffPolicy::Delay(int failures, double jitter, double retryAfterSeconds) const {
  int steps = std::clamp(failures - 1, 0, 62);
  double step = std::min(maxSeconds, baseSeconds * std::ldexp(1.0, steps));
  jitter = std::clamp(jitter, 0.0, 1.0);
  double delay = step * (0.5 + 0.5 * jitter);
  if (retryAfterSeconds > 0) delay = std::max(delay, std::min(retryAfterSeconds, maxRetryAfterSeconds));
  return delay;
}

}  // namespace eng
