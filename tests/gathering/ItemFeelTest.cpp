/*
 * Checks that the flying picture and the falling items are mere effects of picks and puts already
 * completed. The tests call the manager directly in the loaded gathering scene, run a frame so
 * that PickFlight or HatchDrop can react, and then follow the effect until it ends. Counts and
 * slots are checked right at the start, because game state must not wait for the animation.
 */
#include <gtest/gtest.h>

#include "GatheringFixture.h"
#include "engine/core/World.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/HatchDrop.h"
#include "game/gathering/Item.h"
#include "game/gathering/PickFlight.h"

using namespace gathering_test;

namespace {

// In the real gathering scene: the pick and the put are done at once, the sights only follow them.
struct ItemFeelTest : ::testing::Test {
  eng::Runtime rt{TestOptions()};
  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(1), err)) << err;
    // Runs the first frame here, so that each test begins with the manager's start-up already
    // done.
    Frame();
  }
  void Frame() { rt.world().Frame(1.0 / 60); }
  static glm::vec2 Centre(const eng::Component& c) {
    return c.GetComponent<eng::RectTransform>()->WorldRect().Center();
  }
};

TEST_F(ItemFeelTest, FliesFromTheCrosshairToTheFilledSlotAfterThePick) {
  auto* flight = eng::FindObjectOfType<game::PickFlight>();
  auto* manager = eng::FindObjectOfType<game::GameSceneManager>();
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(flight->flyer(), nullptr);
  EXPECT_FALSE(flight->flyer()->gameObject().activeSelf());

  // An item of weight 1 fills only the first slot, which makes slot 0 the one target of the
  // flight.
  game::Item* item = nullptr;
  for (game::Item* i : eng::FindObjectsOfType<game::Item>())
    if (i->weight == 1) item = i;
  ASSERT_NE(item, nullptr);
  const eng::Picture* picture = item->image.Get();
  const std::size_t before = eng::FindObjectsOfType<game::Item>().size();
  manager->AddToHands(*item);
  Frame();
  EXPECT_EQ(eng::FindObjectsOfType<game::Item>().size(), before - 1) << "the pick does not wait for the flight";
  EXPECT_EQ(manager->_itemsInHands, 1);
  eng::Image& slot = *manager->_fastPanel->_fastItem[0];
  EXPECT_EQ(slot.image.Get(), picture);
  ASSERT_TRUE(flight->flyer()->gameObject().activeSelf());
  EXPECT_EQ(flight->flyer()->image.Get(), picture);
  eng::RectTransform* canvas = flight->flyer()->gameObject().transform().parent()->GetComponent<eng::RectTransform>();
  glm::vec2 start = Centre(*flight->flyer());
  EXPECT_LT(glm::distance(start, canvas->WorldRect().Center()), 1.f);

  glm::vec2 last = start;
  int frames = 0;
  // The position is read before each frame, so last keeps the place where the flyer was last
  // visible. The limit of 120 frames ends the loop if the flyer never hides; a proper flight takes
  // under 40, about two thirds of a second.
  while (flight->flyer()->gameObject().activeSelf() && frames < 120) {
    last = Centre(*flight->flyer());
    Frame();
    ++frames;
  }
  EXPECT_FALSE(flight->flyer()->gameObject().activeSelf());
  EXPECT_LT(frames, 40);
  // The last visible position may miss the slot by 5% of the whole way, since the flyer hides in
  // the frame that ends the flight.
  EXPECT_LT(glm::distance(last, Centre(slot)), 0.05f * glm::distance(start, Centre(slot)));

  // Putting everything into the shelter empties the slots: nothing flies.
  manager->AddToShelter();
  Frame();
  EXPECT_FALSE(flight->flyer()->gameObject().activeSelf());
}

TEST_F(ItemFeelTest, WhatIsPutFallsDownTheHatchOnceAnItemAndIsGone) {
  auto* drop = eng::FindObjectOfType<game::HatchDrop>();
  auto* manager = eng::FindObjectOfType<game::GameSceneManager>();
  ASSERT_NE(drop, nullptr);
  game::Item *radio = nullptr, *food = nullptr;
  for (game::Item* i : eng::FindObjectsOfType<game::Item>()) {
    if (i->name == "Radio") radio = i;
    if (i->name == "Food") food = i;
  }
  ASSERT_TRUE(radio && food);
  manager->AddToHands(*radio);  // two slots
  manager->AddToHands(*food);
  Frame();
  // Picking alone drops nothing; the fall starts with the put.
  EXPECT_EQ(drop->Falling(), 0);
  manager->AddToShelter();
  EXPECT_EQ(manager->_itemsInHands, 0);
  Frame();
  // Three slots were filled, two by the radio and one by the food, but only two items fall.
  EXPECT_EQ(drop->Falling(), 2) << "the radio falls once, not once a slot";
  // Sixty frames make one second, by which time both falls must be over. One more frame runs
  // before the objects are looked up by name.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(drop->Falling(), 0);
  Frame();
  EXPECT_EQ(rt.world().FindObject("Dropping"), nullptr);
}

}  // namespace
