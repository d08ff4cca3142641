#pragma once
// A button: click listeners (bound in the scene file or added from code),
// pressed and disabled looks. A hidden button cannot be pressed.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/ClickEvent.h"
#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Button : public Component {
 public:
  static void Reflect(TypeBuilder<Button>& t);
  ClickEvent onClick;
  bool interactable = true;
  glm::vec4 normalColor{1.f, 1.f, 1.f, 1.f};
  glm::vec4 pressedColor{0.75f, 0.75f, 0.75f, 1.f};
  glm::vec4 disabledColor{0.5f, 0.5f, 0.5f, 0.5f};
  /// Also raises this virtual-input button / kit control while pressed ("Pick", "jumpBtn").
  std::string virtualButton;

  /// A click as the UI delivers it: listeners run when interactable and shown.
  void Click();
  bool IsPressed() const { return mPressed; }
  void SetPressed(bool pressed) { mPressed = pressed; }

 private:
  bool mPressed = false;
};

}  // namespace eng
