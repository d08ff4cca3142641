#pragma once
// What the UI hands the renderer each frame: textured, coloured triangles in
// canvas pixels (origin top-left, y down), in draw order, with clip rects.
// The list is kept from frame to frame and built again only when what it
// shows changed; its revision tells the renderer when to upload it again.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace eng {

class Picture;

struct UiVertex {
  glm::vec2 position;  // window pixels
  glm::vec2 uv;
  glm::vec4 color;
};

struct UiDrawCommand {
  const Picture* texture = nullptr;  // nullptr: plain colour
  bool alphaOnly = false;            // font atlas: the picture's one channel masks the colour
  bool opaque = false;               // plain colour at full alpha: nothing to blend
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  Rect clip{0, 0, 1e9f, 1e9f};  // window pixels
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  std::uint64_t revision = 0;  // 0: not from the UI's painter, upload every time
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace eng
