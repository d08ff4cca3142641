/*
 * Checks trigger callbacks by writing each one as text into a shared list and comparing the list.
 * TriggerFixture owns the list and gives its address to a TriggerLog on the zone and on each
 * visitor, so both sides of a pair appear in the order they were told. Tests move visitors by
 * transform and run steps to see overlaps change, but expect an exit at once when something is
 * disabled or destroyed.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// Writes down every trigger callback as "owner:enter:otherTag".
class TriggerLog : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void Note(const char* what, Collider& other) {
    if (log) log->push_back(gameObject().name + ":" + what + ":" + other.tag());
  }
};

struct TriggerFixture : PhysicsFixture {
  // Must outlive the scene's components, which hold its address and may still write to it while
  // TearDown unloads them.
  std::vector<std::string> log;
  GameObject* zone = nullptr;

  void SetUp() override {
    PhysicsFixture::SetUp();
    // Spans -2 to 2 on each axis, so visitors at x = 10 are outside and those at x = 1 inside.
    zone = &Box("Zone", {0.f, 0.f, 0.f}, {4.f, 4.f, 4.f});
    zone->GetComponent<Collider>()->isTrigger = true;
    zone->AddComponent<TriggerLog>().log = &log;
  }
  // A kinematic visitor, moved by its transform.
  GameObject& Visitor(const std::string& name, const std::string& tag, glm::vec3 pos) {
    auto& o = world().CreateObject(name);
    o.tag = tag;
    o.transform().localPosition = pos;
    o.AddComponent<SphereCollider>();
    o.AddComponent<Rigidbody>().isKinematic = true;
    o.AddComponent<TriggerLog>().log = &log;
    return o;
  }
};

}  // namespace

TEST_F(TriggerFixture, EnterAndExitOncePerChangeWithTheOthersExactTag) {
  // The two tags differ only in the case of one letter, and the log must keep them apart.
  auto& a = Visitor("A", "Player", {10.f, 0.f, 0.f});
  auto& b = Visitor("B", "player", {-10.f, 0.f, 0.f});
  Steps(3);
  EXPECT_TRUE(log.empty());
  a.transform().localPosition = {1.f, 0.f, 0.f};
  b.transform().localPosition = {-1.f, 0.f, 0.f};
  Steps(5);
  // Each pair: the trigger's side first, then the visitor's.
  EXPECT_THAT(log, ::testing::UnorderedElementsAre("Zone:enter:Player", "A:enter:Untagged", "Zone:enter:player",
                                                   "B:enter:Untagged"));
  // Both visitors enter together, so the order of the two pairs is left open above. Within a pair
  // the order is fixed, which the next entry shows.
  auto zoneSide = std::find(log.begin(), log.end(), "Zone:enter:Player");
  ASSERT_NE(zoneSide + 1, log.end());
  EXPECT_EQ(zoneSide[1], "A:enter:Untagged");
  log.clear();
  a.transform().localPosition = {10.f, 0.f, 0.f};
  Steps(5);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:exit:Player", "A:exit:Untagged"}));
}

TEST_F(TriggerFixture, LeavingTheWorldInsideATriggerIsAnExit) {
  auto& a = Visitor("A", "Player", {1.f, 0.f, 0.f});
  auto& b = Visitor("B", "Crate", {-1.f, 0.f, 0.f});
  Steps(1);
  ASSERT_EQ(log.size(), 4u);
  log.clear();
  a.SetActive(false);
  // Only the zone is told: the object that leaves the world gets no callback of its own.
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:exit:Player"}));
  world().Destroy(b);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:exit:Player", "Zone:exit:Crate"}));
  log.clear();
  Steps(3);
  EXPECT_TRUE(log.empty());
  // Back again: a fresh enter.
  a.SetActive(true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:enter:Player", "A:enter:Untagged"}));
}

TEST_F(TriggerFixture, TheCapsuleEntersWithItsObjectsTagAndStaticsNeverDo) {
  Box("Floor", {0.f, -2.5f, 0.f}, {20.f, 1.f, 20.f});  // overlaps the zone's bottom: no event
  // Starts at x = 6, outside the zone's edge at 2; the move of -5 then ends at x = 1, inside. The
  // player has no TriggerLog, so only the zone's line appears.
  auto& player = Player({6.f, -1.9f, 0.f});
  Steps(1);
  EXPECT_TRUE(log.empty());
  player.Move({-5.f, 0.f, 0.f});
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:enter:Player"}));
}

TEST_F(TriggerFixture, DisablingTheTriggerTellsThoseInsideTheyLeft) {
  Visitor("A", "Player", {1.f, 0.f, 0.f});
  Steps(1);
  log.clear();
  zone->GetComponent<Collider>()->SetEnabled(false);
  // Here the zone is the side that leaves, so only the visitor hears of it, and without a step.
  EXPECT_EQ(log, (std::vector<std::string>{"A:exit:Untagged"}));
}
