#pragma once
// A gathering scene built in code: the manager with its labels, clips and
// audio source, a four-slot hand panel, the tally, the two services, and
// helpers to lay items down and press virtual buttons.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/flow/SaveSystem.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/Item.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

namespace gathering_test {

inline eng::RuntimeOptions TestOptions() {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  o.contentDir = BURROW_SOURCE_DIR;  // the real build list, for scene loads
  o.ads = "manual";                  // the SDK answers only when a test says so
  return o;
}

struct GatheringFixture : ::testing::Test {
  eng::Runtime rt{TestOptions()};
  eng::World& world() { return rt.world(); }

  eng::Picture* freeHands = nullptr;
  eng::AudioClip* clipGrab = nullptr;
  eng::AudioClip* clipPut = nullptr;
  eng::AudioClip* clipMessage = nullptr;
  eng::Text* textItems = nullptr;
  eng::Text* textMessage = nullptr;
  game::FastPanelManager* panel = nullptr;
  game::GameSceneManager* manager = nullptr;
  eng::AudioSource* source = nullptr;

  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    world().NewScene("gathering", 1);
    freeHands = &rt.assets().Add(eng::Picture::Solid("pictures/freeHands", 0x808080ffu));
    clipGrab = &rt.assets().Add(eng::AudioClip::Make("sounds/grab", 0.5f));
    clipPut = &rt.assets().Add(eng::AudioClip::Make("sounds/put", 0.75f));
    clipMessage = &rt.assets().Add(eng::AudioClip::Make("sounds/message", 1.f));

    world().CreateObject("Services").AddComponent<game::Analytics>();
    world().CreateObject("Ads").AddComponent<game::AdsManager>()._testAds = true;
    world().CreateObject("SaveSystem").AddComponent<game::SaveSystem>();
    textItems = &world().CreateObject("Counter").AddComponent<eng::Text>();
    textMessage = &world().CreateObject("Message").AddComponent<eng::Text>();
    auto& panelObject = world().CreateObject("FastPanel");
    panel = &panelObject.AddComponent<game::FastPanelManager>();
    for (int i = 0; i < 4; ++i) panel->_fastItem[std::size_t(i)].Reset(&SlotImage(i));
    panel->_freeHands.Reset(freeHands);
  }

  eng::Image& SlotImage(int i) {
    auto& o = world().CreateObject("Slot" + std::to_string(i));
    return o.AddComponent<eng::Image>();
  }

  /// The manager object, added after the items so tests choose what lies in the scene.
  game::GameSceneManager& AddManager(int capacity = 4) {
    auto& o = world().CreateObject("GameSceneManager");
    source = &o.AddComponent<eng::AudioSource>();
    manager = &o.AddComponent<game::GameSceneManager>();
    manager->textItems.Reset(textItems);
    manager->textMessage.Reset(textMessage);
    manager->clipGrab.Reset(clipGrab);
    manager->clipPut.Reset(clipPut);
    manager->clipMessage.Reset(clipMessage);
    manager->_itemsInHandsMax = capacity;
    return *manager;
  }

  game::Item& AddItem(const std::string& name, int weight, const std::string& object = "") {
    auto& o = world().CreateObject(object.empty() ? name : object);
    auto& item = o.AddComponent<game::Item>();
    item.name = name;
    item.weight = weight;
    item.image.Reset(&rt.assets().Add(eng::Picture::Solid("pictures/" + name, 0xff0000ffu)));
    return item;
  }

  void Step(int frames = 1, double dt = 1.0 / 64) {
    for (int i = 0; i < frames; ++i) world().Frame(dt);
  }
  void StepSeconds(double seconds, double dt = 1.0 / 64) { Step(int(seconds / dt + 0.5), dt); }

  /// One press of the platform's own button: down in the next frame, which this runs.
  void Press(const std::string& name) {
    rt.input().SetPlatformButton(name, true);
    Step();
    rt.input().SetPlatformButton(name, false);
  }

  /// The picture name each hand slot shows, "-" for none.
  std::vector<std::string> Slots() const {
    std::vector<std::string> out;
    for (auto& slot : panel->_fastItem) {
      eng::Picture* p = slot.Get() ? slot->image.Get() : nullptr;
      out.push_back(p ? p->name : "-");
    }
    return out;
  }

  int Played(const std::string& clip) { return rt.audio().CountPlayed(clip); }

  /// Events named `name` whose first parameter is `parameter`.
  int Events(const std::string& name, const std::string& parameter) {
    int n = 0;
    for (auto& e : rt.analytics().Events())
      if (e.name == name && !e.parameters.empty() && e.parameters[0].first == parameter) ++n;
    return n;
  }
};

}  // namespace gathering_test
