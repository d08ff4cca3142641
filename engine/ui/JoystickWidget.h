#pragma once
// The on-screen joystick's touch surface: a finger that lands on it owns it
// until lifted and deflects the joystick by its offset from the widget's
// centre, one radius being full deflection. The knob follows the finger.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class JoystickWidget : public Component {
 public:
  static void Reflect(TypeBuilder<JoystickWidget>& t);
  /// The joystick it drives; empty: the Joystick on the same object.
  Ref<Joystick> joystick;
  /// Moved to show the deflection (optional).
  Ref<RectTransform> knob;
  /// Canvas units for a full deflection; 0: half the widget's width.
  float radius = 0.f;

  Joystick* Target() const;
  /// Deflection for a pointer at `point` (canvas units) over a widget at `rect`: length at most 1, +y up.
  glm::vec2 DeflectionAt(const Rect& rect, const glm::vec2& point) const;
  void Deflect(const glm::vec2& deflection);
};

}  // namespace eng
