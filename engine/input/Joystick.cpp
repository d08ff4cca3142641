/*
 * Reads the stick on demand: Value picks a source, applies the dead zone and limits the length.
 * While enabled, the stick is registered with the current InputState.
 */
#include "engine/input/Joystick.h"

#include <cmath>

#include "engine/input/InputState.h"
#include "engine/scene/Registry.h"

namespace eng {

// InputState keeps raw pointers to its sticks, so none may outlive its stick.
Joystick::~Joystick() { Detach(); }

glm::vec2 Joystick::Value() const {
  glm::vec2 v = mRaw;
  if (v == glm::vec2(0.f) && mInput) v = mInput->ScriptedStick(controlName);
  if (v == glm::vec2(0.f) && mInput) v = mInput->KeyboardStick();
  for (int i = 0; i < 2; ++i) {
    if (!std::isfinite(v[i]) || std::fabs(v[i]) < deadZone) v[i] = 0.f;
    v[i] = glm::clamp(v[i], -1.f, 1.f);
  }
  // A stick is round: the keyboard's diagonal is no faster than a straight line.
  float len = glm::length(v);
  // Keys at (1, 1) have length 1.414 and give about (0.707, 0.707).
  return len > 1.f ? v / len : v;
}

void Joystick::OnEnable() {
  Detach();
  mInput = InputState::Current();
  if (mInput) mInput->AddJoystick(this);
}

void Joystick::OnDisable() { Detach(); }

void Joystick::Detach() {
  if (mInput) mInput->RemoveJoystick(this);
  mInput = nullptr;
}

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Field("deadZone", &Joystick::deadZone).Field("controlName", &Joystick::controlName);
}

}  // namespace eng
