/*
 * Drives the game scene manager through its whole cycle in a scene built in code. The manager's
 * first frame counts the active items, frees the hand slots and wipes the preference store;
 * AddToHands then takes or refuses an item, and a put delivers what is carried. AddManager must
 * therefore be followed by a Step before a test relies on the counts. Picks change the tallies at
 * once, while the counter label catches up only at a put. Messages and clips end on timers, so
 * those tests advance the clock in 1/64 s frames and check between the steps.
 */
#include "GatheringFixture.h"
#include "engine/core/Ref.h"
#include "engine/scene/Registry.h"

using namespace gathering_test;

namespace {

using Manager = GatheringFixture;

TEST_F(Manager, BeforeTheFirstFrameCountsActiveItemsEmptiesHandsAndWipesTheStore) {
  AddItem("Food", 1);
  AddItem("Water", 1);
  // Inactive before the manager's first frame, so the count comes to 2 although three items exist.
  AddItem("Radio", 2).gameObject().SetActive(false);
  AddManager();
  // Both keys are written after the manager is added but before its first frame, so their absence
  // after the Step shows that the wipe happens in that frame.
  eng::Prefs::SetInt("NewGame", 1);
  eng::Prefs::SetInt("Radio", 3);  // left from an earlier run
  Step();
  EXPECT_EQ(manager->_itemsTotal, 2);
  EXPECT_EQ(textItems->text, "0 / 2");
  EXPECT_EQ(Slots(), (std::vector<std::string>(4, "pictures/freeHands")));
  EXPECT_FALSE(eng::Prefs::HasKey("NewGame"));
  EXPECT_FALSE(eng::Prefs::HasKey("Radio"));
  // An item shown later never joins the total.
  world().FindObject("Radio")->SetActive(true);
  // The put makes the manager rewrite the label. Without it an unchanged "0 / 2" would prove
  // nothing, because the label is not refreshed between puts.
  Press("Put");
  EXPECT_EQ(textItems->text, "0 / 2");
}

struct CapacityCase {
  int capacity, carried, weight;
  bool taken;
};

TEST_F(Manager, AnItemIsTakenWhenTheSumDoesNotExceedTheCapacity) {
  const CapacityCase cases[] = {
      {4, 2, 2, true},  {4, 3, 2, false}, {4, 0, 4, true},  {4, 0, 5, false},          {4, 4, 0, true},
      {4, 0, -1, true}, {4, 3, 1, true},  {2, 0, 3, false}, {4, 1, 2147483647, false},  // a sum that would wrap a
                                                                                        // 32-bit integer
  };
  AddManager();
  Step();
  // One manager serves every case, so capacity and load are written straight into its fields and
  // the item count is compared with the value read just before the pick.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", carried " << c.carried << ", weight "
                                    << c.weight);
    manager->_itemsInHandsMax = c.capacity;
    manager->_itemsInHands = c.carried;
    int items = manager->_items;
    game::Item& item = AddItem("Food", c.weight);
    // The reference is taken before the pick because a taken item is destroyed; afterwards it can
    // still be asked whether the object lives.
    eng::Ref<eng::GameObject> object(&item.gameObject());
    manager->AddToHands(item);
    EXPECT_EQ(manager->_items, items + (c.taken ? 1 : 0));
    // A negative weight is taken but adds nothing: with 0 carried and weight -1 the load stays 0,
    // not -1.
    EXPECT_EQ(manager->_itemsInHands, c.carried + (c.taken ? std::max(c.weight, 0) : 0));
    EXPECT_EQ(object.IsAlive(), !c.taken);
    EXPECT_EQ(textMessage->text, c.taken ? "" : "Free your hands!");
    // Cleared by hand, since a refusal would stay up for two seconds and leak into the next case,
    // which starts one frame later.
    textMessage->text.clear();
    if (object) world().Destroy(*object);
    Step();
  }
}

TEST_F(Manager, APickFillsOneSlotPerWeightUnitSoundsAndIsTalliedAtOnce) {
  game::Item& radio = AddItem("Radio", 2);
  game::Item& food = AddItem("Food", 1);
  game::Item& feather = AddItem("Feather", 0);
  AddManager();
  Step();
  manager->AddToHands(radio);
  manager->AddToHands(feather);
  manager->AddToHands(food);
  EXPECT_EQ(Slots(),
            (std::vector<std::string>{"pictures/Radio", "pictures/Radio", "pictures/Food", "pictures/freeHands"}));
  // The two threes have different sources: the load is the weights 2 + 0 + 1, while the item count
  // is one for each of the three picks. The weightless feather is counted but fills no slot.
  EXPECT_EQ(manager->_itemsInHands, 3);
  EXPECT_EQ(manager->_items, 3);
  EXPECT_EQ(Played("sounds/grab"), 3);
  EXPECT_EQ(eng::Prefs::GetInt("Radio"), 1);
  EXPECT_EQ(eng::Prefs::GetInt("Feather"), 1);
  EXPECT_EQ(eng::Prefs::GetInt("Food"), 1);
  // The label moves only at a put.
  EXPECT_EQ(textItems->text, "0 / 3");
  // The picked objects are looked up by name only after another frame has run.
  Step();
  EXPECT_EQ(world().FindObject("Radio"), nullptr);
  EXPECT_EQ(world().FindObject("Feather"), nullptr);
}

TEST_F(Manager, ThePutDeliversTheLabelEmptiesTheHandsAndSoundsEvenWhenTheHandsAreEmpty) {
  AddItem("Food", 1);
  // Only the object is called Food2; the item's own name stays "Food". Both picks therefore add to
  // the same tally key, which reaches 2 below.
  AddItem("Food", 1, "Food2");
  AddItem("Water", 1);
  AddManager();
  Step();
  Press("Put");
  EXPECT_EQ(textItems->text, "0 / 3");
  EXPECT_EQ(Played("sounds/put"), 1);

  manager->AddToHands(*world().FindObject("Food")->GetComponent<game::Item>());
  Press("Put");
  manager->AddToHands(*world().FindObject("Food2")->GetComponent<game::Item>());
  manager->AddToHands(*world().FindObject("Water")->GetComponent<game::Item>());
  Step(3);
  EXPECT_EQ(textItems->text, "1 / 3");  // still the count of the last put
  EXPECT_EQ(eng::Prefs::GetInt("Food"), 2);
  Press("Put");
  EXPECT_EQ(textItems->text, "3 / 3");
  EXPECT_EQ(manager->_itemsInHands, 0);
  EXPECT_EQ(Slots(), (std::vector<std::string>(4, "pictures/freeHands")));
  EXPECT_EQ(Played("sounds/put"), 3);
}

TEST_F(Manager, PutAndEnterInOneFramePutFirstThenLeaveForTheShelter) {
  AddItem("Water", 1);
  AddManager();
  Step();
  manager->AddToHands(*world().FindObject("Water")->GetComponent<game::Item>());
  StepSeconds(1.0);
  // Both buttons go down before a single Step so that one frame sees them together; two calls of
  // Press would spread them over two frames.
  rt.input().SetPlatformButton("Put", true);
  rt.input().SetPlatformButton("EnterShelter", true);
  Step();
  EXPECT_EQ(textItems->text, "1 / 1");
  EXPECT_EQ(Events("ShowAds", "Bunker"), 1);
  // The default of -1 tells a stored 0 from a missing key. The first frame had wiped NewGame, so
  // the 0 was written on leaving.
  EXPECT_EQ(eng::Prefs::GetInt("NewGame", -1), 0);
  EXPECT_EQ(eng::Prefs::GetInt("Water"), 1);
  EXPECT_TRUE(world().LoadPending());  // the shelter, in the background
}

TEST_F(Manager, ASecondRefusalWithinTwoSecondsIsClearedEarlyByTheFirstsEnd) {
  // Weight 5 exceeds the default capacity of 4, so each attempt is refused even with empty hands.
  game::Item& heavy = AddItem("Toolbox", 5);
  AddManager();
  Step();
  manager->AddToHands(heavy);  // t0: clears at t0 + 2
  StepSeconds(1.0);
  // Overwritten so that the next check proves the second refusal writes the text again and is not
  // reading what the first one left.
  textMessage->text = "other";
  manager->AddToHands(heavy);  // t0 + 1: clears at t0 + 3
  EXPECT_EQ(textMessage->text, "Free your hands!");
  EXPECT_EQ(Played("sounds/message"), 2);
  // Now at t0 + 1.75, before either end. The next step reaches t0 + 2.25, past the first end only,
  // and the last one t0 + 3.25, past both.
  StepSeconds(0.75);
  EXPECT_EQ(textMessage->text, "Free your hands!");
  StepSeconds(0.5);
  EXPECT_EQ(textMessage->text, "");  // the first message's end cleared the second
  textMessage->text = "again";
  StepSeconds(1.0);
  EXPECT_EQ(textMessage->text, "");  // and the second's end clears once more
  EXPECT_EQ(rt.log().Count("Free your hands!"), 2);
}

TEST_F(Manager, TheEndOfAnEarlierClipTakesALaterClipOffTheSource) {
  game::Item& food = AddItem("Food", 1);
  AddManager();
  Step();
  manager->AddToHands(food);  // grab: 0.5 s
  StepSeconds(0.25);
  Press("Put");  // put: 0.75 s
  EXPECT_EQ(source->clip.Get(), clipPut);
  // About 0.64 s after the grab began: past its 0.5 s end, yet well before the put clip would
  // finish at about 1 s.
  StepSeconds(0.375);
  EXPECT_EQ(source->clip.Get(), nullptr);
}

TEST_F(Manager, ACapacityLargerThanThePanelNeverWritesPastTheLastSlot) {
  game::Item& crate = AddItem("Toolbox", 6);
  AddManager(6);
  Step();
  // Weight 6 fits a capacity of 6, so the load records all 6 units although only four slots can
  // show them.
  manager->AddToHands(crate);
  EXPECT_EQ(manager->_itemsInHands, 6);
  EXPECT_EQ(Slots(), (std::vector<std::string>(4, "pictures/Toolbox")));
  EXPECT_EQ(manager->_items, 1);
}

TEST_F(Manager, PropertiesReadThePickedCountAndTheCapacity) {
  AddManager(3);
  Step();
  const eng::TypeInfo* info = eng::Registry::Instance().Find("GameSceneManager");
  ASSERT_NE(info, nullptr);
  const eng::FieldInfo* items = info->Field("Items");
  const eng::FieldInfo* inHands = info->Field("ItemsInHands");
  ASSERT_TRUE(items && inHands);
  std::string err;
  ASSERT_TRUE(items->set(manager, eng::Value(std::int64_t(5)), err)) << err;
  EXPECT_EQ(manager->_items, 5);
  EXPECT_EQ(textItems->text, "0 / 0");  // writing Items leaves the label
  // Load and capacity are made different, 1 and 3, so reading 3 shows that ItemsInHands returns
  // the capacity. The property has no setter.
  manager->_itemsInHands = 1;
  EXPECT_EQ(inHands->get(manager), eng::Value(std::int64_t(3)));
  EXPECT_FALSE(inHands->set);
}

}  // namespace
