#pragma once
// The on-screen joystick: horizontal and vertical deflection in -1..1 with a
// small dead zone. The UI's joystick widget, the keyboard (WASD, arrows) and
// scripts (`axis Joystick X Y S`) all drive it: the widget when deflected,
// else a script's hold, else the keyboard. While enabled it mirrors its
// deflection into the kit control `controlName` and the virtual axes
// "Horizontal" and "Vertical"; reads always see the current deflection.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class InputState;

class Joystick : public Component {
 public:
  /// Each component below this magnitude reads as 0.
  float deadZone = 0.1f;
  std::string controlName = "Joystick";

  ~Joystick() override;

  /// Deflection after the dead zone, length at most 1.
  glm::vec2 Value() const;
  float Horizontal() const { return Value().x; }
  float Vertical() const { return Value().y; }
  /// Raw deflection from the widget, before the dead zone.
  void SetDeflection(const glm::vec2& raw) { mRaw = raw; }
  glm::vec2 Deflection() const { return mRaw; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Joystick>& t);

 private:
  void Detach();
  glm::vec2 mRaw{0.f};
  InputState* mInput = nullptr;  // where it mirrors itself while enabled
};

}  // namespace eng
