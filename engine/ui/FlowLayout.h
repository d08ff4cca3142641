#pragma once
// Lays its children out as equal cells in rows, as many to a row as the
// element's width holds, so one layout serves a wide and a tall screen: four
// cards side by side in landscape become two rows of two in portrait. Rows are
// centred across; vertically they sit at the top, the middle or the bottom.
// Every child with a rect keeps its place, shown or hidden, so nothing moves
// when one of them is hidden. The children's own anchors are not used.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng {

enum class FlowAlign { Top = 0, Middle = 1, Bottom = 2 };

class FlowLayout : public Component {
 public:
  static void Reflect(TypeBuilder<FlowLayout>& t);
  glm::vec2 cellSize{100.f, 100.f};
  glm::vec2 spacing{0.f, 0.f};
  int alignment = int(FlowAlign::Top);

  /// How many cells a row of `width` canvas units holds (at least one).
  int Columns(float width, int cells) const;
  /// The rect of child number `index` of `count` inside `area` (canvas units, y down).
  Rect Cell(const Rect& area, int index, int count) const;
  /// The place of `child`, one of this object's children, or false when it is not one.
  bool CellOf(const GameObject& child, const Rect& area, Rect& out) const;
};

}  // namespace eng
