#pragma once
// Tells a click from a drag on a pointer that also looks around: a press and
// release close together in time and place is a click; a longer press, or one
// that wanders, is a drag and only looks.

#include <cstdint>
#include <glm/glm.hpp>

namespace eng {

class ClickGesture {
 public:
  static constexpr std::uint32_t kMaxMilliseconds = 250;
  static constexpr float kMaxTravel = 8.f;  // pixels from the press point

  void Press(std::uint32_t milliseconds, const glm::vec2& at);
  void Move(const glm::vec2& at);
  /// Ends the press; true when it was a click. Without a press, false.
  bool Release(std::uint32_t milliseconds, const glm::vec2& at);
  bool Pressed() const { return mPressed; }

 private:
  bool mPressed = false;
  std::uint32_t mPressedAt = 0;
  glm::vec2 mFrom{0.f};
  float mTravel = 0.f;  // farthest it went from the press point
};

}  // namespace eng
