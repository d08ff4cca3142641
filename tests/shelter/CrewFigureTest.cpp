#include <gtest/gtest.h>

#include "game/shelter/CrewFigure.h"
#include "game/shelter/PlayerStatus.h"

namespace {

using Pose = game::CrewFigure::Pose;

struct PoseCase {
  int food;
  int water;
  bool dead;
  Pose pose;
};

class CrewFigurePoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(CrewFigurePoseTest, FollowsFoodWaterAndDeath) {
  const PoseCase& c = GetParam();
  game::PlayerStatus m;
  m.foodStatus = c.food;
  m.waterStatus = c.water;
  m.deathStatus = c.dead;
  EXPECT_EQ(game::CrewFigure::PoseOf(m), c.pose) << c.food << " " << c.water << " " << c.dead;
}

// The edges: hungry from food 2, thirsty from water 1; death wins over everything, even full values
// (a member brought back from the range dead keeps its values at 0, but the flag alone decides).
INSTANTIATE_TEST_SUITE_P(Edges, CrewFigurePoseTest,
                         ::testing::Values(PoseCase{7, 4, false, Pose::Standing}, PoseCase{3, 2, false, Pose::Standing},
                                           PoseCase{2, 4, false, Pose::Slumped}, PoseCase{7, 1, false, Pose::Slumped},
                                           PoseCase{0, 0, true, Pose::Lying}, PoseCase{7, 4, true, Pose::Lying}));

}  // namespace
