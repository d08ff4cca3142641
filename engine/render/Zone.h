#pragma once
// A room of the scene, as drawing sees it: an axis-aligned box of `size`
// around its object's position (the object's rotation and scale are not
// used). While the camera stands in a zone, the static models and the
// objects of other zones are drawn only where the camera can see into them
// through portals. With no zone in a scene, or the camera in none, all is
// drawn.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Zone : public Component {
 public:
  static void Reflect(TypeBuilder<Zone>& t);
  glm::vec3 size{1.f};
};

}  // namespace eng
