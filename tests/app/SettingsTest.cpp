// Player settings read back from settings.json: a bad file never stops the game and always says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/settings/Settings.h"

namespace fs = std::filesystem;

namespace {

struct SettingsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("burrow-settings-" + std::to_string(::getpid()));
  fs::path file = dir / "settings.json";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SettingsTest, BadFilesKeepDefaultsAndSayWhy) {
  struct Case {
    const char* text;
    const char* warning;
  };
  const Case cases[] = {
      {"{{{", "not valid JSON"},
      {"", "not valid JSON"},
      {"[1, 2, 3]", "not a JSON object"},
      {"\"loud\"", "not a JSON object"},
      {R"({"masterVolume": "loud", "fullscreen": 1, "windowWidth": 800.5, "bindings": {"W": 5}})",
       "wrong type for masterVolume windowWidth fullscreen bindings.W"},
  };
  const eng::Settings defaults = eng::Settings::Defaults();
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    std::string warning;
    eng::Settings s = eng::Settings::Load(file.string(), warning);
    EXPECT_NE(warning.find(c.warning), std::string::npos) << c.text << "\n" << warning;
    EXPECT_NE(warning.find(file.string()), std::string::npos) << c.text;
    EXPECT_EQ(s.masterVolume, defaults.masterVolume) << c.text;
    EXPECT_EQ(s.fullscreen, defaults.fullscreen) << c.text;
    EXPECT_EQ(s.windowWidth, defaults.windowWidth) << c.text;
    EXPECT_EQ(s.bindings.at("W"), defaults.bindings.at("W")) << c.text;
  }
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileIsAWarningNotAThrow) {
  fs::create_directories(file);
  std::string warning;
  eng::Settings s = eng::Settings::Load(file.string(), warning);
  EXPECT_NE(warning.find("not a file"), std::string::npos) << warning;
  EXPECT_EQ(s.windowWidth, eng::Settings::Defaults().windowWidth);
}

TEST_F(SettingsTest, NumbersOutOfRangeAreClampedWithoutWrapping) {
  // 2^32 + 320 would wrap to 320 through int; it is far too wide, so the widest.
  std::ofstream(file) << R"({"windowWidth": 4294967616, "windowHeight": -99999999999, "masterVolume": 1e300,
                             "maxFps": 5000, "lookSensitivity": 0})";
  std::string warning;
  eng::Settings s = eng::Settings::Load(file.string(), warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(s.windowWidth, 7680);
  EXPECT_EQ(s.windowHeight, 240);
  EXPECT_EQ(s.masterVolume, 1.f);
  EXPECT_EQ(s.maxFps, 1000);
  EXPECT_FLOAT_EQ(s.lookSensitivity, 0.1f);
}

TEST_F(SettingsTest, MissingFileIsQuietDefaults) {
  std::string warning;
  eng::Settings s = eng::Settings::Load((dir / "none.json").string(), warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(s.maxFps, eng::Settings::Defaults().maxFps);
}

}  // namespace
