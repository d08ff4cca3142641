/*
 * Follows one press from Press to Release, keeping the farthest distance reached, so a pointer
 * that wanders off and comes back still fails the travel test.
 */
#include "engine/input/ClickGesture.h"

#include <algorithm>

namespace eng {

void ClickGesture::Press(std::uint32_t milliseconds, const glm::vec2& at) {
  mPressed = true;
  mPressedAt = milliseconds;
  mFrom = at;
  mTravel = 0.f;
}

void ClickGesture::Move(const glm::vec2& at) {
  if (mPressed) mTravel = std::max(mTravel, glm::length(at - mFrom));
}

bool ClickGesture::Release(std::uint32_t milliseconds, const glm::vec2& at) {
  if (!mPressed) return false;
  // The release point counts towards the travel too.
  Move(at);
  mPressed = false;
  // Unsigned difference: a timestamp that wrapped still measures the press.
  return std::uint32_t(milliseconds - mPressedAt) <= kMaxMilliseconds && mTravel <= kMaxTravel;
}

}  // namespace eng
