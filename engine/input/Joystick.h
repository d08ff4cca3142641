#pragma once
// The on-screen joystick: horizontal and vertical deflection in -1..1 with a
// small dead zone. The UI's joystick widget, the keyboard (WASD, arrows) and
// scripts (`axis Joystick X Y S`) all set it. It also mirrors its deflection
// into the kit control "Joystick" and the virtual axes "Horizontal" and
// "Vertical".

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Joystick : public Component {
 public:
  float deadZone = 0.1f;
  std::string controlName = "Joystick";

  float Horizontal() const;
  float Vertical() const;
  /// Raw deflection from the widget, before the dead zone.
  void SetDeflection(const glm::vec2& raw) { mRaw = raw; }
  glm::vec2 Deflection() const { return mRaw; }

  void Update() override;

 private:
  glm::vec2 mRaw{0.f};
};

}  // namespace eng
