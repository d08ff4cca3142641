#pragma once
// A screen area that turns a finger's motion into the kit axis of a control
// ("Touchpad"): each frame the axis is the finger's motion since the last
// frame in canvas units times `sensitivity`, +x right and +y up, and 0 when
// the finger rests. Only the finger that first touched the area moves it.

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class TouchpadArea : public Component {
 public:
  static void Reflect(TypeBuilder<TouchpadArea>& t);
  std::string controlName = "Touchpad";
  float sensitivity = 0.05f;
};

}  // namespace eng
