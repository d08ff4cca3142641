/*
 * Places equal cells in centred rows. CellOf finds a child's number among its siblings, Cell turns
 * that into a row and column, and Columns decides how many fit across.
 */
#include "engine/ui/FlowLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace eng {

int FlowLayout::Columns(float width, int cells) const {
  float step = cellSize.x + spacing.x;
  // The last cell needs no gap after it, so one spacing is added to the width: cells of 100 with
  // gaps of 10 in 320 give 330 / 110 = 3.
  int fit = step > 0 ? int(std::floor((width + spacing.x) / step)) : cells;
  return std::clamp(fit, 1, std::max(cells, 1));
}

Rect FlowLayout::Cell(const Rect& area, int index, int count) const {
  int cols = Columns(area.w, count);
  int rows = (count + cols - 1) / cols;
  int row = index / cols, col = index % cols;
  // The last row may be short and is centred by its own width: 5 cells in 3 columns leave 2.
  int inRow = std::min(cols, count - row * cols);
  float rowWidth = inRow * cellSize.x + (inRow - 1) * spacing.x;
  float height = rows * cellSize.y + (rows - 1) * spacing.y;
  float top = area.y;
  if (alignment == int(FlowAlign::Middle)) top += (area.h - height) * 0.5f;
  if (alignment == int(FlowAlign::Bottom)) top += area.h - height;
  return {area.x + (area.w - rowWidth) * 0.5f + col * (cellSize.x + spacing.x), top + row * (cellSize.y + spacing.y),
          cellSize.x, cellSize.y};
}

bool FlowLayout::CellOf(const GameObject& child, const Rect& area, Rect& out) const {
  int index = -1, count = 0;
  for (const Transform* t : transform().children()) {
    // Children without a rect take no number.
    if (!t->gameObject().GetComponent<RectTransform>()) continue;
    if (&t->gameObject() == &child) index = count;
    ++count;
  }
  if (index < 0) return false;
  out = Cell(area, index, count);
  return true;
}

void FlowLayout::Reflect(TypeBuilder<FlowLayout>& t) {
  t.Field("cellSize", &FlowLayout::cellSize)
      .Field("spacing", &FlowLayout::spacing)
      .Field("alignment", &FlowLayout::alignment);
}

}  // namespace eng
