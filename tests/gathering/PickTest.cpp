/*
 * Tests picking with a ray from the camera through the middle of the view. A press of Pick casts
 * the ray, and only the first collider hit counts: an item on that same object goes to the
 * manager, anything else blocks the way. Each accepted press, hit or miss, moves nextPickTime on
 * by the interval, and presses up to that time are ignored. Boxes are placed by the distance of
 * their near face, so reach can be compared directly with the range of 3.
 */
#include "GatheringFixture.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/gathering/Pick.h"

using namespace gathering_test;

namespace {

// A camera at the origin looking down +z with Pick on it, and boxes in front.
struct PickFixture : GatheringFixture {
  game::Pick* pick = nullptr;

  void SetUp() override {
    GatheringFixture::SetUp();
    auto& cam = world().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<eng::Camera>();
    pick = &cam.AddComponent<game::Pick>();
  }

  /// A unit box whose near face is `distance` in front of the camera.
  eng::GameObject& Box(const std::string& name, float distance) {
    auto& o = world().CreateObject(name);
    // The position is the box's centre, half a unit behind its near face: a distance of 2.5 puts
    // the centre at 3.
    o.transform().localPosition = {0.f, 0.f, distance + 0.5f};
    o.AddComponent<eng::BoxCollider>();
    return o;
  }
  game::Item& BoxItem(const std::string& name, float distance) {
    auto& o = Box(name, distance);
    auto& item = o.AddComponent<game::Item>();
    item.name = name;
    item.weight = 1;
    return item;
  }
  bool Gone(const std::string& name) { return world().FindObject(name) == nullptr; }
};

// The ray is `weaponRange` (3) long: an item whose near face lies within it is picked and tallied.
struct ReachCase {
  const char* name;
  float distance;
  bool picked;
};

// Joins the scene fixture with a test parameter, so each distance runs in a scene of its own.
struct PickReach : PickFixture, ::testing::WithParamInterface<ReachCase> {};

TEST_P(PickReach, ThePressPicksTheFirstItemOnTheCentreRayOnlyWithinRange) {
  BoxItem("Food", GetParam().distance);
  AddManager();
  Step();
  Press("Pick");
  // Press has already run the frame of the pick; this further frame passes before the object is
  // looked up by name.
  Step();
  EXPECT_EQ(Gone("Food"), GetParam().picked);
  EXPECT_EQ(manager->_items, GetParam().picked ? 1 : 0);
  EXPECT_EQ(eng::Prefs::GetInt("Food"), GetParam().picked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, PickReach,
                         ::testing::Values(ReachCase{"WellWithin", 2.5f, true}, ReachCase{"JustWithin", 2.95f, true},
                                           ReachCase{"ThreeAndAHalfAway", 3.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickFixture, AColliderWithoutAnItemShieldsTheItemAndStillUsesUpTheInterval) {
  // The crate reaches from 1 to 2 and the food starts at 2, within the range of 3, so only the
  // crate keeps the food from being picked.
  Box("Crate", 1.f);
  BoxItem("Food", 2.f);
  AddManager();
  Step();
  Press("Pick");
  // Read before the next Step, while the clock still shows the frame in which the press was
  // handled.
  float pressedAt = float(eng::Time::time());
  Step();
  EXPECT_FALSE(Gone("Food"));
  EXPECT_FLOAT_EQ(pick->nextPickTime, pressedAt + 0.25f);
}

TEST_F(PickFixture, AnItemOnAParentOfTheHitColliderIsNotPicked) {
  auto& parent = world().CreateObject("Shelf");
  auto& item = parent.AddComponent<game::Item>();
  item.name = "Radio";
  item.weight = 1;
  // The ray hits the board, which carries no item itself; the item sits on its parent and is not
  // searched for there.
  Box("Board", 2.f).transform().SetParent(&parent.transform());
  AddManager();
  Step();
  Press("Pick");
  Step();
  EXPECT_FALSE(Gone("Shelf"));
  EXPECT_EQ(manager->_items, 0);
}

TEST_F(PickFixture, TheCameraMayBeOnAnAncestorOfThePicker) {
  auto& hand = world().CreateObject("Hand");
  hand.transform().SetParent(&world().FindObject("Main Camera")->transform());
  // Removes the fixture's own picker, so that the pick below can only come from the one on the
  // hand.
  world().Destroy(*pick);
  auto& handPick = hand.AddComponent<game::Pick>();
  BoxItem("Food", 2.f);
  AddManager();
  Step();
  EXPECT_EQ(handPick.pickCamera.Get(), world().FindObject("Main Camera")->GetComponent<eng::Camera>());
  Press("Pick");
  Step();
  EXPECT_TRUE(Gone("Food"));
}

struct IntervalCase {
  const char* what;
  // At 1/64 s a frame, 16 frames are exactly 0.25 s. Both numbers are exact in binary, so the
  // boundary case truly meets equality.
  int framesApart;  // at 1/64 s; the default interval is 16 frames
  bool secondPicks;
};

TEST_F(PickFixture, ASecondPressPicksOnlyStrictlyAfterTheInterval) {
  const IntervalCase cases[] = {
      {"0.1 s apart", 6, false},
      {"exactly at nextPickTime", 16, false},
      {"one frame later", 17, true},
  };
  AddManager();
  Step();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 40 frames are 0.625 s, enough for the interval left by the previous case to run out.
    Step(40);
    Press("Pick");  // a miss: nothing lies in front
    float first = pick->nextPickTime;
    Step(c.framesApart - 1);  // Press runs the last one
    Press("Pick");
    // nextPickTime tells whether the press was accepted: it moves to the new time plus 0.25 if so
    // and keeps its old value if not.
    if (c.secondPicks)
      EXPECT_FLOAT_EQ(pick->nextPickTime, float(eng::Time::time()) + 0.25f);
    else
      EXPECT_FLOAT_EQ(pick->nextPickTime, first);
  }
}

TEST_F(PickFixture, HoldingThePickButtonDoesNotRepeat) {
  BoxItem("Food", 1.f);
  BoxItem("Water", 2.5f);  // behind the food, in reach once the food is gone
  AddManager();
  Step();
  rt.input().PressVirtual("Pick");
  // One second covers four intervals, so a repeating button would also have taken the water and
  // brought the count to 2.
  Step(64);
  EXPECT_EQ(manager->_items, 1);
  rt.input().ReleaseVirtual("Pick");
}

}  // namespace
