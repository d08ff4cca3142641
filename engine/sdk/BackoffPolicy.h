#pragma once
// How long an upload waits after a failure: exponential from `baseSeconds`
// up to `maxSeconds`, with jitter, and never less than the server's Retry-After.

namespace eng {

struct BackoffPolicy {
  double baseSeconds = 1.0;
  double maxSeconds = 300.0;
  double maxRetryAfterSeconds = 3600.0;  // a server asking for longer is not believed

  /// Delay after the `failures`-th failure in a row (1 = the first), for a
  /// `jitter` in [0, 1): between half and all of the exponential step.
  /// `retryAfterSeconds` <= 0 means the server gave none.
  double Delay(int failures, double jitter, double retryAfterSeconds) const;
};

}  // namespace eng
