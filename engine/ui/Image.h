#pragma once
// An image slot: a picture tinted by a colour; no picture draws the tint.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Picture.h"

namespace eng {

class Image : public Component {
 public:
  static void Reflect(TypeBuilder<Image>& t);
  Ref<Picture> image;
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  /// Takes pointer hits (blocks what lies below it).
  bool raycastTarget = true;
};

}  // namespace eng
