#pragma once
// A text label: UTF-8 text drawn in DejaVu Sans.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Text : public Component {
 public:
  static void Reflect(TypeBuilder<Text>& t);
  std::string text;
  float fontSize = 32.f;
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  int alignment = int(TextAlign::Center);
};

}  // namespace eng
