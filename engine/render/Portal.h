#pragma once
// An opening between two zones, or between a zone and the outside: a door or
// a window. A rectangle of `size` in its object's local x-y plane, facing its
// local z. It joins the zones found a little in front of it and behind it;
// where one side is in no zone, that side is the outside.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Portal : public Component {
 public:
  static void Reflect(TypeBuilder<Portal>& t);
  glm::vec2 size{1.f};
};

}  // namespace eng
