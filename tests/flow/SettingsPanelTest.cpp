/*
 * Drives the settings panel through its public methods and checks the labels, the live audio and
 * input, and what a later run reads back. Each test gets its own data folder from FreshDir, and
 * StartIn builds a runtime on it with the small panel scene loaded. Starting a second runtime on
 * the same folder stands for the player's next run, so the first must be destroyed before it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/flow/SettingsPanel.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// The field strings are object paths, with a slash between parent and child, so renaming an object
// here means changing its path too. Settings and Consent start inactive, which lets the tests see
// them being opened.
const char* kPanel = R"({"objects": [
  {"name": "Main"},
  {"name": "Consent", "active": false},
  {"name": "Settings", "active": false, "components": [{"type": "SettingsPanel", "fields": {
    "mainPanel": "Main", "consentDialog": "Consent", "volumeLabel": "Settings/Volume",
    "sensitivityLabel": "Settings/Sensitivity", "invertLookLabel": "Settings/Invert",
    "musicLabel": "Settings/Music", "effectsLabel": "Settings/Effects"}}],
   "children": [
    {"name": "Volume", "components": [{"type": "Text"}]},
    {"name": "Sensitivity", "components": [{"type": "Text"}]},
    {"name": "Invert", "components": [{"type": "Text"}]},
    {"name": "Music", "components": [{"type": "Text"}]},
    {"name": "Effects", "components": [{"type": "Text"}]}]}]})";

// Removes leftovers but does not create the folder. The tag keeps the tests apart and the process
// id keeps parallel runs apart.
fs::path FreshDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("burrow-settings-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}

// The static makes registration happen once per process, and before LoadInto, which needs the
// SettingsPanel type to be known. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value; a failed start therefore still carries on to the load.
std::unique_ptr<Runtime> StartIn(const fs::path& dir) {
  static const bool registered = (game::RegisterFlow(), true);
  (void)registered;
  RuntimeOptions o = eng::RuntimeOptions::ForTests();
  o.dataDir = dir.string();
  auto rt = std::make_unique<Runtime>(o);
  std::string err;
  EXPECT_EQ(rt->Start(err), 0) << err;
  EXPECT_TRUE(SceneFile::LoadInto(rt->world(), kPanel, "panel.json", nullptr, err)) << err;
  return rt;
}

// Nothing is checked for null here: the world must come from StartIn with kPanel loaded.
game::SettingsPanel& Panel(Runtime& rt) {
  return *rt.world().FindObject("Settings")->GetComponent<game::SettingsPanel>();
}
std::string Label(Runtime& rt, const char* path) { return rt.world().FindObject(path)->GetComponent<Text>()->text; }

TEST(SettingsPanel, StepsStopAtTheBoundsAndTheLabelsFollow) {
  auto dir = FreshDir("bounds");
  auto rt = StartIn(dir);
  auto& p = Panel(*rt);
  p.Open();
  EXPECT_FALSE(rt->world().FindObject("Main")->activeSelf());
  struct Case {
    std::function<void()> act;
    const char* label;
    const char* expected;
  };
  // The steps share one panel and run in order, so each starts from the value the last one left.
  // Effects going from 26% to 16% shows a step of ten points; volume at 5% has less than that left
  // and stops at 0%. Values out of range are pulled to the nearest bound, as 7 becomes 100% and -3
  // becomes 0%. The NaN comes while music stands at 0% and must not disturb that label.
  const std::vector<Case> cases = {
      {[&] { p.SetVolume(0.05f); }, "Settings/Volume", "Volume: 5%"},
      {[&] { p.VolumeDown(); }, "Settings/Volume", "Volume: 0%"},
      {[&] { p.VolumeDown(); }, "Settings/Volume", "Volume: 0%"},
      {[&] { p.SetVolume(7.f); }, "Settings/Volume", "Volume: 100%"},
      {[&] { p.VolumeUp(); }, "Settings/Volume", "Volume: 100%"},
      {[&] { p.SetLookSensitivity(0.12f); }, "Settings/Sensitivity", "Look sensitivity: 0.1"},
      {[&] { p.SensitivityDown(); }, "Settings/Sensitivity", "Look sensitivity: 0.1"},
      {[&] { p.SetLookSensitivity(4.97f); }, "Settings/Sensitivity", "Look sensitivity: 5.0"},
      {[&] { p.SensitivityUp(); }, "Settings/Sensitivity", "Look sensitivity: 5.0"},
      {[&] { p.ToggleInvertLook(); }, "Settings/Invert", "Invert look: On"},
      {[&] { p.MusicDown(); }, "Settings/Music", "Music: 70%"},
      {[&] { p.SetMusicVolume(-3.f); }, "Settings/Music", "Music: 0%"},
      {[&] { p.MusicDown(); }, "Settings/Music", "Music: 0%"},
      {[&] { p.EffectsUp(); }, "Settings/Effects", "Effects: 100%"},
      {[&] { p.SetEffectsVolume(0.26f); }, "Settings/Effects", "Effects: 26%"},
      {[&] { p.EffectsDown(); }, "Settings/Effects", "Effects: 16%"},
      {[&] { p.SetMusicVolume(std::nanf("")); }, "Settings/Music", "Music: 0%"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].act();
    EXPECT_EQ(Label(*rt, cases[i].label), cases[i].expected) << "step " << i;
  }
  p.Close();
  EXPECT_TRUE(rt->world().FindObject("Main")->activeSelf());
  fs::remove_all(dir);
}

TEST(SettingsPanel, ChoicesOutliveTheRunAndTheStoreWipe) {
  auto dir = FreshDir("keep");
  {
    // The inner scope destroys the first runtime, so the values checked below can only come from
    // the data folder.
    auto rt = StartIn(dir);
    Panel(*rt).SetVolume(0.4f);
    Panel(*rt).ToggleTouchControls();
    rt->prefs().DeleteAll();  // a new run wipes progress, never the settings
  }
  auto rt = StartIn(dir);
  EXPECT_FLOAT_EQ(rt->settings().masterVolume, 0.4f);
  EXPECT_FALSE(rt->settings().showTouchControls);
  Panel(*rt).Open();
  EXPECT_EQ(Label(*rt, "Settings/Volume"), "Volume: 40%");
  fs::remove_all(dir);
}

TEST(SettingsPanel, AnUnwritableSettingsFileIsLoggedAndTheChoiceStillHolds) {
  auto dir = FreshDir("locked");
  auto rt = StartIn(dir);
  // Made after the start-up, so loading is not affected and only the save made by SetVolume fails.
  fs::create_directories(dir / "settings.json");  // a folder where the file should go
  Panel(*rt).SetVolume(0.3f);
  EXPECT_FLOAT_EQ(rt->settings().masterVolume, 0.3f);
  EXPECT_EQ(rt->log().Count("SettingsPanel: "), 1);
  fs::remove_all(dir);
}

TEST(SettingsPanel, LookAndVolumeChoicesCountAtOnce) {
  auto dir = FreshDir("live");
  auto rt = StartIn(dir);
  // Feeds the same movement each time and returns the resulting axis. The frame has to run first,
  // or the second reading would still hold the movement of the first.
  auto look = [&] {
    rt->world().Frame(1.0 / 60);  // the last frame's look is spent
    rt->input().AddLookDelta({10.f, -10.f});
    return rt->input().GetKitAxis("Touchpad");
  };
  glm::vec2 before = look();
  // Doubling the current value keeps the test free of the default sensitivity, as long as twice
  // that default stays below the upper bound of 5.0.
  Panel(*rt).SetLookSensitivity(2.f * rt->settings().lookSensitivity);
  Panel(*rt).ToggleInvertLook();
  glm::vec2 after = look();
  EXPECT_FLOAT_EQ(after.x, 2.f * before.x);
  // Inverting flips only the vertical axis: x is doubled, while y is doubled and changes sign.
  EXPECT_FLOAT_EQ(after.y, -2.f * before.y);
  Panel(*rt).SetVolume(0.3f);
  EXPECT_FLOAT_EQ(rt->audio().masterVolume(), 0.3f);
  fs::remove_all(dir);
}

TEST(SettingsPanel, MusicAndEffectsKeepTheirOwnVolumes) {
  auto dir = FreshDir("mix");
  {
    auto rt = StartIn(dir);
    Panel(*rt).SetMusicVolume(0.2f);
    Panel(*rt).SetEffectsVolume(0.6f);
    EXPECT_FLOAT_EQ(rt->audio().musicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(rt->audio().effectsVolume(), 0.6f);
    // The master volume must stay at full, which shows that the two mix volumes are passed on
    // separately and not folded into it.
    EXPECT_FLOAT_EQ(rt->audio().masterVolume(), 1.f);
  }
  auto rt = StartIn(dir);
  EXPECT_FLOAT_EQ(rt->settings().musicVolume, 0.2f);
  EXPECT_FLOAT_EQ(rt->settings().effectsVolume, 0.6f);
  Panel(*rt).Open();
  EXPECT_EQ(Label(*rt, "Settings/Music"), "Music: 20%");
  EXPECT_EQ(Label(*rt, "Settings/Effects"), "Effects: 60%");
  fs::remove_all(dir);
}

TEST(SettingsPanel, PrivacyChoicesOpensTheConsentDialog) {
  auto dir = FreshDir("consent");
  auto rt = StartIn(dir);
  // The panel itself is never opened here; the dialog must appear even so.
  Panel(*rt).OpenPrivacyChoices();
  EXPECT_TRUE(rt->world().FindObject("Consent")->activeSelf());
  fs::remove_all(dir);
}

}  // namespace
