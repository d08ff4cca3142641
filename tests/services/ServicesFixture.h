#pragma once
// A runtime with the ad SDK in manual mode and events kept in memory, and a
// first scene holding the two service objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "game/GameComponents.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

struct ServicesFixture : ::testing::Test {
  static eng::RuntimeOptions Options() {
    eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
    o.ads = "manual";
    return o;
  }
  eng::Runtime rt{Options()};

  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
  }

  /// The first scene's two service objects; the manager is returned.
  game::AdsManager& AddServices(bool debug = false) {
    auto& a = rt.world().CreateObject("Analytics");
    a.AddComponent<game::Analytics>().debug = debug;
    auto& m = rt.world().CreateObject("AdsManager");
    return m.AddComponent<game::AdsManager>();
  }
  void Deliver(const std::string& ad, const std::string& what = "") {
    std::string err;
    ASSERT_TRUE(rt.ads().Deliver(ad, what, err)) << err;
  }
  /// Each event as "name|p1=v1|p2=v2".
  std::vector<std::string> Events(std::size_t from = 0) const {
    std::vector<std::string> out;
    auto& all = const_cast<eng::Runtime&>(rt).analytics().Events();
    for (std::size_t i = from; i < all.size(); ++i) {
      std::string text = all[i].name;
      for (auto& [k, v] : all[i].parameters) text += "|" + k + "=" + v;
      out.push_back(text);
    }
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame();
  }
};
