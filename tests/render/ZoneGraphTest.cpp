#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ZoneGraph.h"

namespace {

using eng::ZoneGraph;
using Mask = ZoneGraph::Mask;

// Three rooms in a row along x, 4 m wide and 8 m deep: A, B, C. A door
// joins A and B in the middle of their wall; the door from B to C is
// either in line with it or off to one side; A has a window west.
constexpr Mask A = 1, B = 2, C = 4, Out = ZoneGraph::kOutside;

std::array<glm::vec3, 4> Opening(float x, float z0, float z1, float y0, float y1) {
  return {glm::vec3(x, y0, z0), glm::vec3(x, y0, z1), glm::vec3(x, y1, z1), glm::vec3(x, y1, z0)};
}

ZoneGraph Rooms(bool doorsInLine) {
  ZoneGraph g;
  g.AddZone({-4, 0, -4}, {0, 3, 4});
  g.AddZone({0, 0, -4}, {4, 3, 4});
  g.AddZone({4, 0, -4}, {8, 3, 4});
  g.AddPortal(Opening(0, -0.5f, 0.5f, 0, 2));
  g.AddPortal(doorsInLine ? Opening(4, -0.5f, 0.5f, 0, 2) : Opening(4, 3, 3.8f, 0, 2));
  g.AddPortal(Opening(-4, -0.5f, 0.5f, 1, 2));
  return g;
}

glm::mat4 Looking(glm::vec3 eye, glm::vec3 dir) {
  return glm::perspective(glm::radians(90.f), 1.f, 0.05f, 100.f) * glm::lookAt(eye, eye + dir, glm::vec3(0, 1, 0));
}

TEST(ZoneGraph, SeesIntoAZoneOnlyThroughPortalsInView) {
  struct Case {
    const char* what;
    bool doorsInLine;
    glm::vec3 eye, dir;
    Mask seen;
  } cases[] = {
      {"through both doors in line", true, {-2, 1, 0}, {1, 0, 0}, A | B | C},
      {"the far door is in view but not through the near one", false, {-2, 1, 0}, {1, 0, 0}, A | B},
      {"out of the window, not back through the door behind", true, {-2, 1, 0}, {-1, 0, 0}, A | Out},
      {"a wall with the door beside the eye", true, {-2, 1, 0}, {0, 0, 1}, A},
      {"half behind the eye, the door is still on screen", true, {-0.3f, 1, 0.3f}, {0.3f, 0, 1}, A | B},
      {"in the doorway, both rooms", false, {0, 1, 0}, {0, 0, 1}, A | B},
      {"in no zone, everything", true, {-6, 1, 0}, {1, 0, 0}, ZoneGraph::kAll},
  };
  for (const Case& c : cases) {
    ZoneGraph g = Rooms(c.doorsInLine);
    EXPECT_EQ(g.Visible(Looking(c.eye, c.dir), c.eye), c.seen) << c.what;
  }
  EXPECT_EQ(ZoneGraph().Visible(Looking({0, 1, 0}, {1, 0, 0}), {0, 1, 0}), ZoneGraph::kAll) << "a scene without zones";
}

TEST(ZoneGraph, AFaceBelongsToTheZonesItFacesAndTheOutsideToNone) {
  ZoneGraph g = Rooms(true);
  // Both sides of the wall between A and B, standing on x = 0.
  EXPECT_EQ(g.Of({0, 0, 1}, {0, 2, 1}, {0, 0, 2}), B);       // normal +x
  EXPECT_EQ(g.Of({0, 0, 1}, {0, 0, 2}, {0, 2, 1}), A);       // normal -x
  EXPECT_EQ(g.Of({-4, 0, 1}, {-4, 0, 2}, {-4, 2, 1}), Out);  // the west wall's outer side
  EXPECT_EQ(g.Of({-1, 0, 1}, {1, 0, 1}, {0, 0, 0}), A | B);  // a floor across the doorway
  EXPECT_EQ(ZoneGraph().Of({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), ZoneGraph::kAll);
}

}  // namespace
