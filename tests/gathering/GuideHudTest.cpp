#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "game/gathering/HatchPointer.h"
#include "game/gathering/PickHint.h"

namespace {

// The hatch arrow: eight arrows, a sector of 45 degrees each, clockwise from ahead; left is negative.
// The crosshair names an item as a player reads it; the name itself stays the tally key.
TEST(PickHintName, ReadsAsAPlayerWouldSayIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"GasMask", "Gas mask"},
      {"Medkit", "Medkit"},
      {"Flashlight", "Flashlight"},
      {"Toolbox", "Toolbox"},
      {"Radio", "Radio"},
      {"Map", "Map"},
      {"Food", "Food"},
      {"Water", "Water"},
      {"TV", "TV"},
      {"", ""},
  };
  for (auto [name, readable] : cases) EXPECT_EQ(game::PickHint::Readable(name), readable) << name;
}

TEST(HatchArrow, EachDirectionGetsTheArrowOfItsSector) {
  struct Case {
    float degrees;
    const char* arrow;
  };
  const Case cases[] = {
      {0.f, "\u2191"},    {22.f, "\u2191"},   {23.f, "\u2197"},   {90.f, "\u2192"},  {135.f, "\u2198"},
      {180.f, "\u2193"},  {-180.f, "\u2193"}, {-22.f, "\u2191"},  {-23.f, "\u2196"}, {-90.f, "\u2190"},
      {-135.f, "\u2199"}, {359.f, "\u2191"},  {-359.f, "\u2191"}, {540.f, "\u2193"},
  };
  for (const Case& c : cases) EXPECT_STREQ(game::HatchPointer::ArrowFor(c.degrees), c.arrow) << c.degrees;
}

TEST(HatchArrow, TurnsWithTheViewAndIgnoresHeight) {
  const glm::vec3 at(0.f, 1.5f, 0.f), hatch(0.f, 0.f, 4.f);
  EXPECT_EQ(game::HatchPointer::Describe(at, {0.f, 0.f, 1.f}, hatch), "\u2191 Hatch 4 m");
  EXPECT_EQ(game::HatchPointer::Describe(at, {1.f, 0.f, 0.f}, hatch), "\u2190 Hatch 4 m");  // facing +x, it is left
  EXPECT_EQ(game::HatchPointer::Describe(at, {-1.f, 0.f, 0.f}, hatch), "\u2192 Hatch 4 m");
  EXPECT_EQ(game::HatchPointer::Describe(at, {0.f, -0.9f, -0.1f}, hatch), "\u2193 Hatch 4 m");  // looking down, back
  // Standing on the hatch: no way to point, straight ahead at 0 m.
  EXPECT_EQ(game::HatchPointer::Describe(hatch, {0.f, 0.f, 1.f}, hatch), "\u2191 Hatch 0 m");
}

TEST(PickHintText, NamesWeightAndTheSlotsARefusedItemNeeds) {
  EXPECT_EQ(game::PickHint::Needs(3, 1), "needs 3 free slots (1 free)");
  EXPECT_EQ(game::PickHint::Needs(1, 0), "needs 1 free slot (0 free)");
  EXPECT_EQ(game::PickHint::Needs(6, 4), "needs 6 free slots (4 free)");  // heavier than the whole hands
  EXPECT_EQ(game::PickHint::Needs(2, -1), "needs 2 free slots (0 free)");
}

}  // namespace
