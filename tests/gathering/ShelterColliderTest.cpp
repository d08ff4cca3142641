/*
 * Tests how the shelter zone switches the buttons: pick outside, put and enter inside. The fixture
 * wires three plain objects to the zone as buttons, and Shown turns their active states into one
 * string to compare. Most tests call the trigger handlers directly with a tagged body; the last
 * one moves a body and lets physics make the calls.
 */
#include "GatheringFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gathering/ShelterCollider.h"

using namespace gathering_test;

namespace {

struct Zone : GatheringFixture {
  game::ShelterCollider* zone = nullptr;
  eng::GameObject* pick = nullptr;
  eng::GameObject* put = nullptr;
  eng::GameObject* enter = nullptr;

  void SetUp() override {
    GatheringFixture::SetUp();
    pick = &world().CreateObject("ButtonPick");
    put = &world().CreateObject("ButtonPut");
    enter = &world().CreateObject("ButtonEnter");
    auto& o = world().CreateObject("ShelterZone");
    o.AddComponent<eng::BoxCollider>().isTrigger = true;
    zone = &o.AddComponent<game::ShelterCollider>();
    zone->_buttonPick.Reset(pick);
    zone->_buttonPutInShelter.Reset(put);
    zone->_buttonJumpInShelter.Reset(enter);
  }
  eng::Collider& Body(const std::string& tag) {
    auto& o = world().CreateObject("Body " + tag);
    o.tag = tag;
    return o.AddComponent<eng::SphereCollider>();
  }
  std::string Shown() const {
    // Put and enter bring their own leading space, so the inside state reads " put enter" with a
    // space in front.
    return std::string(pick->activeSelf() ? "pick" : "") + (put->activeSelf() ? " put" : "") +
           (enter->activeSelf() ? " enter" : "");
  }
};

TEST_F(Zone, StartsOutsideWhateverIsShown) {
  // Hidden before the first frame, so seeing it afterwards proves that the zone sets the outside
  // state itself.
  pick->SetActive(false);
  Step();
  EXPECT_EQ(Shown(), "pick");
}

TEST_F(Zone, OnlyTheTagPlayerExactlySwapsTheButtons) {
  struct Case {
    const char* tag;
    // The near misses differ only in case or by a trailing space, so a loose comparison would be
    // caught.
    const char* inside;
  } cases[] = {{"Player", " put enter"}, {"player", "pick"}, {"Untagged", "pick"}, {"Player ", "pick"}};
  Step();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    eng::Collider& body = Body(c.tag);
    zone->OnTriggerEnter(body);
    EXPECT_EQ(Shown(), c.inside);
    zone->OnTriggerExit(body);
    EXPECT_EQ(Shown(), "pick");
  }
}

TEST_F(Zone, EachEntryAndExitSetsTheStateOutright) {
  Step();
  eng::Collider& player = Body("Player");
  zone->OnTriggerEnter(player);
  zone->OnTriggerEnter(player);
  // One exit undoes two entries; a counter would still stand at 1 here and keep the inside buttons
  // up. The extra exit below likewise leaves no debt for the next entry.
  zone->OnTriggerExit(player);
  EXPECT_EQ(Shown(), "pick");  // nothing counts entries
  zone->OnTriggerExit(player);
  zone->OnTriggerEnter(player);
  EXPECT_EQ(Shown(), " put enter");
}

TEST_F(Zone, APlayerWalkingIntoTheTriggerShowsPutAndEnter) {
  // The zone is moved away from the origin, where the walker starts, so that the walker begins
  // outside.
  world().FindObject("ShelterZone")->transform().localPosition = {0.f, 0.f, 5.f};
  auto& o = world().CreateObject("Walker");
  o.tag = "Player";
  auto& body = o.AddComponent<eng::Rigidbody>();
  // Kinematic and without gravity, the body stays where the test puts it, and only the position
  // writes below move it.
  body.isKinematic = true;
  body.useGravity = false;
  eng::Collider& player = o.AddComponent<eng::SphereCollider>();
  Step(5);
  EXPECT_EQ(Shown(), "pick");
  player.transform().localPosition = {0.f, 0.f, 5.f};
  // Several frames are given for the overlap to be noticed after each move.
  Step(5);
  EXPECT_EQ(Shown(), " put enter");
  player.transform().localPosition = {0.f, 0.f, 0.f};
  Step(5);
  EXPECT_EQ(Shown(), "pick");
}

}  // namespace
