/*
 * Gives each test its own runtime and builds the shelter scene from a ShelterSetup value. SetUp
 * starts the runtime, Build writes the store, creates and wires the objects and wakes them, and
 * Frame then advances the world in fixed steps. Build also fills the fixture's pointers, which are
 * null or empty before it and refer to the latest scene after it. The remaining helpers create
 * objects or read results back for the checks.
 */
#pragma once
// A small shelter built in code: the two services, the stock with its shelf
// objects, a crew whose ration buttons sit beside (not inside) each member so
// a dead member's buttons stay reachable, and the day cycle with its labels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"
#include "game/shelter/PlayerStatus.h"
#include "game/shelter/PlayersManager.h"
#include "game/shelter/QuestManager.h"
#include "game/shelter/QuestObjectsManager.h"

namespace shelter_test {

// What Build should create. Each With call changes this object and returns it, so calls chain on a
// temporary; that temporary lives only to the end of the statement, so pass the chain straight to
// Build and keep no reference to it.
struct ShelterSetup {
  using Store = std::vector<std::pair<std::string, int>>;
  using Editor = std::function<void(game::PlayerStatus&, int)>;
  Store store;  // written before the scene is built
  int foodObjects = 4;
  int waterObjects = 4;
  std::vector<std::string> others;
  int crew = 4;
  // Gets the member and its index from 0; left empty, it is skipped and the component's own
  // defaults stand.
  Editor editor;  // scene-editor values per member

  ShelterSetup& WithStore(Store s) { return store = std::move(s), *this; }
  ShelterSetup& WithFoodObjects(int n) { return foodObjects = n, *this; }
  ShelterSetup& WithOthers(std::vector<std::string> names) { return others = std::move(names), *this; }
  ShelterSetup& WithCrew(int n) { return crew = n, *this; }
  ShelterSetup& WithEditor(Editor e) { return editor = std::move(e), *this; }
};

// The parts of one member that tests click or read. These are borrowed pointers into the current
// scene and are never freed here.
struct CrewMember {
  game::PlayerStatus* status = nullptr;
  eng::Text* food = nullptr;
  eng::Text* water = nullptr;
  eng::Button* addFood = nullptr;
  eng::Button* addWater = nullptr;
};

/// A settings folder of the test's own (the best result lands there), gone when the test ends.
inline std::string FreshConfigDir() {
  // An inline function has one such counter for the whole program, even when several test files
  // include it. The counter separates tests within a process and the process id separates
  // processes running side by side.
  static int made = 0;
  auto dir = std::filesystem::path(::testing::TempDir()) /
             ("burrow-shelter-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
  // A process id can come round again, so a leftover folder of the same name is removed first.
  std::filesystem::remove_all(dir);
  return dir.string();
}

/// A headless runtime with the store in memory, events recorded, ads answered by hand and a
/// settings folder of its own.
inline eng::RuntimeOptions ShelterOptions() {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  o.ads = "manual";
  o.configDir = FreshConfigDir();
  return o;
}

class ShelterTest : public ::testing::Test {
 protected:
  eng::Runtime rt{ShelterOptions()};
  // Owned by the fixture, as Build passes on only a raw pointer. Tests look for its name when they
  // count played sounds.
  std::unique_ptr<eng::AudioClip> pageTurn = eng::AudioClip::Make("sounds/page", 0.4f);

  game::QuestObjectsManager* stock = nullptr;
  game::PlayersManager* players = nullptr;
  game::QuestManager* quest = nullptr;
  std::vector<CrewMember> crew;
  std::vector<eng::GameObject*> food, water, others;
  eng::GameObject* shelf = nullptr;  // parent of the other objects
  eng::Text *dayLabel = nullptr, *foodLabel = nullptr, *waterLabel = nullptr, *reason = nullptr;
  eng::GameObject *gameOver = nullptr, *loading = nullptr, *tasks = nullptr, *homeConfirm = nullptr;

  void TearDown() override {
    // With an error code, a folder that is missing or cannot be removed does not throw and so does
    // not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(rt.configDir(), ec);
  }

  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_EQ(rt.Start(err), 0) << err;
    // Where the shelter's buttons lead; the files are never read here.
    rt.buildList().Add({0, "menu", "menu.json"});
    rt.buildList().Add({3, "3_Shooter", "shooter.json"});
  }

  eng::World& W() { return rt.world(); }
  // Steps the world alone by a sixtieth of a second, so 60 calls make about one second whatever
  // the real time taken.
  void Frame() { W().Frame(1.0 / 60.0); }

  eng::GameObject& Hidden(const std::string& name, eng::GameObject* parent = nullptr) {
    auto& o = W().CreateObject(name);
    if (parent) o.transform().SetParent(&parent->transform());
    o.SetActive(false);
    return o;
  }
  eng::Text& Label(const std::string& name) { return W().CreateObject(name).AddComponent<eng::Text>(); }

  /// Builds the shelter as the loader would: every object awake before any Start.
  void Build(const ShelterSetup& s) {
    // Must come before the scene, since the stock is read while objects wake. Keys not listed keep
    // their values, so a second Build in the same test acts as the next visit.
    for (auto& [key, value] : s.store) rt.prefs().SetInt(key, value);
    // These still point into the previous scene when a test builds twice.
    food.clear();
    water.clear();
    others.clear();
    crew.clear();
    W().NewScene("shelter", 2);
    eng::Scene& scene = *W().ActiveScene();
    // Holds activation back until all references below are set; otherwise components could wake
    // half wired.
    W().SuspendActivation();

    auto& services = W().CreateObject("Services");
    services.AddComponent<game::Analytics>();
    services.AddComponent<game::AdsManager>();

    auto& stockObject = W().CreateObject("Stock");
    stock = &stockObject.AddComponent<game::QuestObjectsManager>();
    for (int i = 0; i < s.foodObjects; ++i) food.push_back(&Hidden("Food" + std::to_string(i)));
    for (int i = 0; i < s.waterObjects; ++i) water.push_back(&Hidden("Water" + std::to_string(i)));
    shelf = &W().CreateObject("Shelf");
    // The name doubles as the preference key: an object called Radio is shown when the store has a
    // Radio key, whatever its value.
    for (auto& name : s.others) others.push_back(&Hidden(name, shelf));
    // Order matters, as the restore shows the shelf from index 0: a stock of 3 shows Food0 to
    // Food2.
    for (auto* o : food) stock->food.emplace_back(o);
    for (auto* o : water) stock->water.emplace_back(o);
    for (auto* o : others) stock->otherOjects.emplace_back(o);

    players = &W().CreateObject("Crew").AddComponent<game::PlayersManager>();
    for (int i = 0; i < s.crew; ++i) {
      CrewMember m;
      std::string n = "Member" + std::to_string(i);
      m.status = &W().CreateObject(n).AddComponent<game::PlayerStatus>();
      m.food = &Label(n + "Food");
      m.water = &Label(n + "Water");
      m.addFood = &W().CreateObject(n + "AddFood").AddComponent<eng::Button>();
      m.addWater = &W().CreateObject(n + "AddWater").AddComponent<eng::Button>();
      m.status->textFood.Reset(m.food);
      m.status->textWater.Reset(m.water);
      m.status->buttonAddFood.Reset(m.addFood);
      m.status->buttonAddWater.Reset(m.addWater);
      // Runs after the wiring but before the member wakes, so edited values are in place from the
      // start.
      if (s.editor) s.editor(*m.status, i);
      // Added in the same order as crew, so one index means the same member in both lists.
      players->_playerStatus.emplace_back(m.status);
      crew.push_back(m);
    }

    auto& screen = W().CreateObject("Screen");
    screen.AddComponent<eng::AudioSource>();
    quest = &screen.AddComponent<game::QuestManager>();
    dayLabel = &Label("Day");
    foodLabel = &Label("FoodStock");
    waterLabel = &Label("WaterStock");
    reason = &Label("Reason");
    gameOver = &Hidden("GameOver");
    loading = &Hidden("Loading");
    tasks = &Hidden("Tasks");
    homeConfirm = &Hidden("HomeConfirmation");
    quest->dayStatus.Reset(dayLabel);
    quest->foodStatus.Reset(foodLabel);
    quest->waterStatus.Reset(waterLabel);
    quest->textGameOverReason.Reset(reason);
    quest->panelGameOver.Reset(gameOver);
    quest->panelLoading.Reset(loading);
    quest->_tasksBoard.Reset(tasks);
    quest->_panelHomeConfirmation.Reset(homeConfirm);
    quest->_pageScroll.Reset(pageTurn.get());

    // Wakes everything, so the stock is restored by the time Build returns; tests run a Frame
    // before they rely on labels or buttons.
    W().ResumeActivation(scene);
  }

  static int Shown(const std::vector<eng::GameObject*>& objects) {
    int n = 0;
    // Adds 1 for each object whose own flag is set; a hidden parent does not lower the count.
    for (auto* o : objects) n += o->activeSelf();
    return n;
  }
  /// The parameter names of every recorded event called `name`, in order.
  std::vector<std::string> EventParameters(const std::string& name) {
    std::vector<std::string> out;
    // Takes only the first parameter's name and passes over events without parameters, so the
    // result can be shorter than the number of events with that name.
    for (auto& e : rt.analytics().Events())
      if (e.name == name && !e.parameters.empty()) out.push_back(e.parameters[0].first);
    return out;
  }
};

}  // namespace shelter_test
