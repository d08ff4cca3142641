/*
 * Fills the disk under a real preference store while a test runtime runs frames, and checks the
 * notice, the log and the values still readable. Once space returns, a retry must succeed and a
 * second store must find the last value in the file. The inner block destroys the first store
 * before that reopening.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "FullDiskVfs.h"
#include "engine/app/Runtime.h"
#include "engine/app/StoreNotice.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

TEST(StoreNotice, AFullDiskIsShownOverTheGameOnceAndTheRunGoesOn) {
  fs::path dir = fs::temp_directory_path() / ("burrow-notice-" + std::to_string(getpid()));
  fs::remove_all(dir);
  FullDiskVfs disk;
  {
    Runtime rt(RuntimeOptions::ForTests());
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    rt.world().NewScene("game");
    PreferenceStore store;  // on a disk of its own, beside the runtime's in-memory one
    ASSERT_EQ(store.Open((dir / "prefs.sqlite3").string(), err), PreferenceStore::OpenStatus::Ok) << err;
    StoreNotice notice(rt.world(), store, true);  // as a window has it
    rt.world().AddSystem(&notice);

    rt.Frame();
    EXPECT_EQ(rt.world().FindObject(StoreNotice::kPath), nullptr);  // nothing to tell yet
    disk.SetFull(true);
    // Fifty rounds on a full disk, yet the log line below must be counted once.
    for (int i = 0; i < 50; ++i) {
      store.SetInt("Food", i);
      rt.Frame();
    }
    GameObject* shown = rt.world().FindObject(StoreNotice::kPath);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeInHierarchy());
    auto* label = rt.world().FindObject(std::string(StoreNotice::kPath) + "/Strip")->GetComponent<Text>();
    EXPECT_NE(label->text.find("Progress is not being saved"), std::string::npos) << label->text;
    EXPECT_EQ(rt.log().Count("writes failed"), 1);
    EXPECT_EQ(store.GetInt("Food"), 49);
    disk.SetFull(false);
    EXPECT_TRUE(store.RetryWrites());
    // Declared after the runtime, the notice is destroyed first, so the world must drop its
    // pointer before the block ends.
    rt.world().RemoveSystem(&notice);
  }
  PreferenceStore after;
  std::string msg;
  ASSERT_EQ(after.Open((dir / "prefs.sqlite3").string(), msg), PreferenceStore::OpenStatus::Ok) << msg;
  EXPECT_EQ(after.GetInt("Food"), 49);
  fs::remove_all(dir);
}

}  // namespace
