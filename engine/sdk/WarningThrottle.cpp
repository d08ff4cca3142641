/*
 * Limits lines per period and counts the rest until TakeDue or TakeAll collects them. With one
 * line per 60 seconds, a warning at 0 is allowed, those at 10 and 20 are held, and TakeDue at 60
 * returns 2.
 */
#include "engine/sdk/WarningThrottle.h"

namespace eng {

WarningThrottle::WarningThrottle(int linesPerPeriod, double periodSeconds)
    : mLinesPerPeriod(linesPerPeriod < 1 ? 1 : linesPerPeriod),
      mPeriod(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds))) {}

bool WarningThrottle::Allow(Clock::time_point now, std::uint64_t count) {
  if (mOpen && now - mPeriodStart >= mPeriod && mHeld == 0) mOpen = false;  // a quiet period ended
  if (!mOpen) {
    mOpen = true;
    mPeriodStart = now;
    mLines = 0;
  }
  // Once something is held, later occurrences join it until it is taken, even after the period has
  // ended.
  if (mLines < mLinesPerPeriod && mHeld == 0) {
    ++mLines;
    return true;
  }
  mHeld += count;
  return false;
}

std::uint64_t WarningThrottle::TakeDue(Clock::time_point now) {
  if (!mOpen || now - mPeriodStart < mPeriod) return 0;
  std::uint64_t held = mHeld;
  mHeld = 0;
  if (held == 0) {
    mOpen = false;
    return 0;
  }
  mPeriodStart = now;  // the summary is the first line of the next period
  mLines = 1;
  return held;
}

std::uint64_t WarningThrottle::TakeAll() {
  std::uint64_t held = mHeld;
  mHeld = 0;
  return held;
}

WarningThrottle::Clock::time_point WarningThrottle::NextDue() const {
  return mHeld > 0 ? mPeriodStart + mPeriod : Clock::time_point::max();
}

}  // namespace eng
