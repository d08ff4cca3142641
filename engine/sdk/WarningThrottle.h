#pragma once
// Keeps a warning that can repeat (a full queue, refused events) to a few
// lines a period: the first ones at once, the rest counted and told in one
// summary line when the period is over. The caller gives the time, so tests
// and the frame-pumped web build drive it alike.

#include <chrono>
#include <cstdint>

namespace eng {

class WarningThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit WarningThrottle(int linesPerPeriod = 1, double periodSeconds = 60.0);
  /// Records `count` occurrences; true when a line may be written for them
  /// now, false when they are held back for the summary.
  bool Allow(Clock::time_point now, std::uint64_t count = 1);
  /// Once the period is over: the occurrences held back (the caller writes
  /// one summary line for them; it counts as a line of the next period).
  /// 0 when nothing is due.
  std::uint64_t TakeDue(Clock::time_point now);
  /// Whatever is held back, due or not (shutdown).
  std::uint64_t TakeAll();
  /// When TakeDue will next have something; Clock::time_point::max() if never.
  Clock::time_point NextDue() const;

 private:
  int mLinesPerPeriod;
  Clock::duration mPeriod;
  Clock::time_point mPeriodStart{};
  int mLines = 0;
  bool mOpen = false;  // a period is running
  std::uint64_t mHeld = 0;
};

}  // namespace eng
