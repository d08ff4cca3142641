// The UI goes out in few draws, but every point of the screen must still show
// what painting the quads one by one in their order would show there.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Picture.h"
#include "engine/ui/UiBatcher.h"

using namespace eng;

namespace {

// The tests use these pictures only by address, as distinct texture keys for grouping quads and
// for comparing pointers afterwards.
Picture gFont, gPortrait, gIcon;

struct Painted {
  const Picture* texture;
  Rect r;
};

// The quad seen at `p`: the last one over it, painted in order or drawn from the list.
int TopmostPainted(const std::vector<Painted>& quads, glm::vec2 p) {
  // Stays -1 where no quad covers the point, so empty screen must match between the two functions
  // as well.
  int top = -1;
  for (std::size_t i = 0; i < quads.size(); ++i)
    if (quads[i].r.Contains(p)) top = int(i);
  return top;
}
// Replays the list as the screen would show it: commands in order, and quads in index order within
// each, so a later hit replaces an earlier one. It relies on six indices per quad.
int TopmostDrawn(const UiDrawList& list, glm::vec2 p) {
  int top = -1;
  for (const UiDrawCommand& c : list.commands)
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6) {
      // The first and third index of a quad must name its minimum and maximum corners; another
      // index order in the batcher would break this test of the bounds.
      const UiVertex& a = list.vertices[list.indices[i]];
      const UiVertex& b = list.vertices[list.indices[i + 2]];
      if (p.x >= a.position.x && p.x < b.position.x && p.y >= a.position.y && p.y < b.position.y)
        top = int(a.color.x);  // each quad carries its painting index in red
    }
  return top;
}

TEST(UiBatcherTest, FewerDrawsWithTheSameQuadOnTopEverywhere) {
  struct Case {
    const char* what;
    std::vector<Painted> quads;
    std::size_t draws;
  };
  // The portrait ends at 90 on both axes, while the name starts at x 100 and the button at y 100,
  // so both can join the panel's draw beneath it. Shifting by 320 clears the 300 wide panel, which
  // lets the second card's font quads join that draw too.
  const Rect panel{0, 0, 300, 200}, portrait{10, 10, 80, 80}, name{100, 10, 180, 30}, button{10, 100, 120, 90};
  auto shifted = [](Rect r, float dx) { return Rect{r.x + dx, r.y, r.w, r.h}; };
  // In the gap case the font quads span x 0 to 510 but leave 250 to 260 free, so the last icon can
  // join the first command. One bounding box around both font quads would force a third draw.
  const Case cases[] = {
      {"apart, alternating textures",
       {{&gFont, {0, 0, 10, 10}}, {&gIcon, {20, 0, 10, 10}}, {&gFont, {40, 0, 10, 10}}},
       2},
      {"each over the last", {{&gFont, {0, 0, 50, 50}}, {&gIcon, {10, 10, 50, 50}}, {&gFont, {20, 20, 50, 50}}}, 3},
      {"touching edges do not overlap",
       {{&gFont, {0, 0, 10, 10}}, {&gIcon, {10, 0, 10, 10}}, {&gFont, {0, 10, 10, 10}}},
       2},
      {"crew cards: panel, portrait, name, button",
       {{&gFont, panel},
        {&gPortrait, portrait},
        {&gFont, name},
        {&gFont, button},
        {&gFont, shifted(panel, 320)},
        {&gIcon, shifted(portrait, 320)},
        {&gFont, shifted(name, 320)},
        {&gFont, shifted(button, 320)}},
       3},
      {"a plain quad before any texture", {{nullptr, {0, 0, 10, 10}}, {&gFont, {0, 0, 10, 10}}}, 2},
      {"through the gap between another texture's quads",
       {{&gIcon, {600, 0, 10, 10}}, {&gFont, {0, 0, 10, 10}}, {&gFont, {500, 0, 10, 10}}, {&gIcon, {250, 0, 10, 10}}},
       2},
      // Joining the first command would put the last quad under the middle one.
      {"no jump over what lies under it",
       {{&gFont, {0, 0, 100, 100}},
        {&gIcon, {50, 50, 100, 100}},
        {&gPortrait, {200, 0, 10, 10}},
        {&gFont, {60, 60, 10, 10}}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiBatcher batcher;
    batcher.Begin();
    for (std::size_t i = 0; i < c.quads.size(); ++i)
      batcher.Quad(c.quads[i].texture, false, c.quads[i].r, {0, 0}, {1, 1}, {float(i), 0, 0, 1});
    UiDrawList list;
    batcher.Finish(list);
    EXPECT_EQ(list.commands.size(), c.draws);
    // Counting quads catches one that was lost or doubled while hidden under others, which
    // comparing the topmost quad cannot see.
    std::size_t quads = 0;
    for (const UiDrawCommand& d : list.commands) {
      quads += d.indexCount / 6;
      for (std::uint32_t i = d.firstIndex; i < d.firstIndex + d.indexCount; i += 6) {
        // Red leads back to the input quad, so merging must not have put it under another texture.
        int painted = int(list.vertices[list.indices[i]].color.x);
        EXPECT_EQ(c.quads[std::size_t(painted)].texture, d.texture) << "quad " << painted;
      }
    }
    EXPECT_EQ(quads, c.quads.size());
    // Samples lie at half pixels and the case edges at whole ones, so no point falls on an edge.
    // With steps of 5, even a 10 pixel quad is hit twice along each axis.
    for (float y = 0.5f; y < 220.f; y += 5.f)
      for (float x = 0.5f; x < 640.f; x += 5.f)
        ASSERT_EQ(TopmostDrawn(list, {x, y}), TopmostPainted(c.quads, {x, y})) << "at " << x << "," << y;
  }
}

TEST(UiBatcherTest, AQuadOfTheSameTextureOverAnotherKeepsItsOrderInItsDraw) {
  UiBatcher batcher;
  batcher.Begin();
  batcher.Quad(&gFont, true, {0, 0, 100, 100}, {0, 0}, {1, 1}, {0, 0, 0, 1});
  batcher.Quad(&gFont, true, {10, 10, 20, 20}, {0, 0}, {1, 1}, {1, 0, 0, 1});
  batcher.Quad(&gFont, false, {10, 10, 20, 20}, {0, 0}, {1, 1}, {2, 0, 0, 1});  // the same picture, another mode
  UiDrawList list;
  batcher.Finish(list);
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_TRUE(list.commands[0].alphaOnly);
  EXPECT_FALSE(list.commands[1].alphaOnly);
  // Index 0 opens the first quad and index 6 the second, so these prove the painting order inside
  // the shared draw.
  EXPECT_EQ(list.vertices[list.indices[0]].color.x, 0.f);
  EXPECT_EQ(list.vertices[list.indices[6]].color.x, 1.f);
}

TEST(UiBatcherTest, OnlyPlainQuadsAtFullAlphaGoWithoutBlending) {
  struct Case {
    const Picture* texture;
    float alpha;
    bool opaque;
  };
  const Case cases[] = {{nullptr, 1.f, true}, {nullptr, 0.95f, false}, {&gPortrait, 1.f, false}};
  UiBatcher batcher;
  batcher.Begin();
  // The quads start at x 20, 40 and 60 and are 10 wide, so none overlap. The first two share a
  // null texture, yet three commands are expected, because a differing opaque flag must split
  // them.
  float x = 0.f;
  for (const Case& c : cases)
    batcher.Quad(c.texture, false, {x += 20.f, 0, 10, 10}, {0, 0}, {1, 1}, {1, 1, 1, c.alpha});
  UiDrawList list;
  batcher.Finish(list);
  // Stops here on a wrong count, since the loop below pairs commands with cases by index.
  ASSERT_EQ(list.commands.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(list.commands[i].opaque, cases[i].opaque) << i;
}

}  // namespace
