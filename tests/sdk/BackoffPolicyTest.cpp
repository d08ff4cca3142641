#include <gtest/gtest.h>

#include "engine/sdk/BackoffPolicy.h"

using eng::BackoffPolicy;

TEST(BackoffPolicyTest, DoublesWithJitterUpToTheCapAndHonoursRetryAfter) {
  BackoffPolicy p;  // 1 s .. 5 min
  struct Case {
    int failures;
    double jitter, retryAfter, delay;
  };
  for (Case c : {Case{1, 0.0, 0, 0.5}, Case{1, 1.0, 0, 1.0}, Case{2, 1.0, 0, 2.0}, Case{4, 0.5, 0, 6.0},
                 Case{9, 1.0, 0, 256.0}, Case{10, 1.0, 0, 300.0}, Case{1000, 1.0, 0, 300.0}, Case{1, 0.0, 30, 30.0},
                 Case{8, 1.0, 5, 128.0}, Case{1, 0.0, 1e9, 3600.0}}) {
    EXPECT_DOUBLE_EQ(p.Delay(c.failures, c.jitter, c.retryAfter), c.delay)
        << "failures " << c.failures << " jitter " << c.jitter << " retry-after " << c.retryAfter;
  }
}
