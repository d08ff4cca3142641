#pragma once
// Draws a primitive mesh on its object in a colour, or a picture tinted by it.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Picture.h"

namespace eng {

class MeshRenderer : public Component {
 public:
  static void Reflect(TypeBuilder<MeshRenderer>& t);
  /// "cube", "sphere", "capsule", "cylinder" or "plane".
  std::string mesh = "cube";
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.f};
  Ref<Picture> picture;
};

}  // namespace eng
