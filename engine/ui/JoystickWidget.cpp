/*
 * Turns a pointer's place into a deflection and hands a deflection to the joystick and the knob,
 * both through the same radius rule.
 */
#include "engine/ui/JoystickWidget.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace eng {

Joystick* JoystickWidget::Target() const {
  if (Joystick* j = joystick.Get()) return j;
  return GetComponent<Joystick>();
}

glm::vec2 JoystickWidget::DeflectionAt(const Rect& rect, const glm::vec2& point) const {
  float r = radius > 0 ? radius : rect.w * 0.5f;
  if (r <= 0) return glm::vec2(0.f);
  // For a rect (0, 0, 200, 200) and radius 0, r is 100: the point (100, -100) gives (0, -2),
  // flipped to (0, 2) and shortened to (0, 1).
  glm::vec2 d = (point - rect.Center()) / r;
  d.y = -d.y;  // the rect is y-down, deflection is +y up
  float len = glm::length(d);
  return len > 1.f ? d / len : d;
}

void JoystickWidget::Deflect(const glm::vec2& deflection) {
  if (Joystick* j = Target()) j->SetDeflection(deflection);
  if (RectTransform* k = knob.Get()) {
    auto* own = GetComponent<RectTransform>();
    float r = radius > 0 ? radius : (own ? own->WorldRect().w * 0.5f : 0.f);
    // No flip here: anchoredPosition is +y up, as the deflection is.
    k->anchoredPosition = deflection * r;
  }
}

void JoystickWidget::Reflect(TypeBuilder<JoystickWidget>& t) {
  t.Field("joystick", &JoystickWidget::joystick)
      .Field("knob", &JoystickWidget::knob)
      .Field("radius", &JoystickWidget::radius);
}

}  // namespace eng
