// Player settings read back from settings.json: a bad file never stops the game and always says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/settings/Settings.h"

namespace fs = std::filesystem;

namespace {

// Each test gets an empty directory of its own. The process id in the name keeps test processes
// that run at the same time from deleting each other's files. dir is declared before file because
// file's initialiser uses it.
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
  // The last case puts four wrong types in one file, and 800.5 counts as one because a width is a
  // whole number. One warning lists all four in Load's own order, with windowWidth before
  // fullscreen although the file has them the other way round.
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
    // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
    // Load opens it. Its default mode truncates, so no text from the previous case remains.
    std::ofstream(file) << c.text;
    std::string warning;
    eng::Settings s = eng::Settings::Load(file.string(), warning);
    EXPECT_NE(warning.find(c.warning), std::string::npos) << c.text << "\n" << warning;
    EXPECT_NE(warning.find(file.string()), std::string::npos) << c.text;
    EXPECT_EQ(s.masterVolume, defaults.masterVolume) << c.text;
    EXPECT_EQ(s.fullscreen, defaults.fullscreen) << c.text;
    EXPECT_EQ(s.windowWidth, defaults.windowWidth) << c.text;
    // W is the key the last case spoils, so a bad binding must leave the default one in place. If
    // it were removed instead, at would throw.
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
  eng::Settings::LoadReport report;
  eng::Settings s = eng::Settings::Load(file.string(), report);
  // One warning for each clamped value, naming it and what is used instead.
  const std::vector<std::string> said = report.warnings;
  ASSERT_EQ(said.size(), 5u) << ::testing::PrintToString(said);
  // Each fragment pairs a key with its value as printed, so 1e300 is looked for as 1e+300. The
  // space after lookSensitivity 0 keeps that fragment from matching a value such as 0.1.
  for (const char* named : {"windowWidth 4294967616", "windowHeight -99999999999", "masterVolume 1e+300", "maxFps 5000",
                            "lookSensitivity 0 "})
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [&](const std::string& w) {
                              return w.find(named) != std::string::npos && w.find(file.string()) == 0;
                            }),
              1)
        << named << "\n"
        << ::testing::PrintToString(said);
  EXPECT_NE(said[0].find("out of range"), std::string::npos) << said[0];
  // Clamping does not mark the file to be kept, unlike a file that is too large or cannot be read.
  EXPECT_FALSE(report.keepFile);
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

TEST_F(SettingsTest, UnknownKeysAreNamedOnceEachAndTheRestIsRead) {
  std::ofstream(file) << R"({"masterVolum": 0.2, "musicVolume": 0.3, "colour": "red", "bindings": {"Q": "Pick"}})";
  eng::Settings::LoadReport report;
  eng::Settings s = eng::Settings::Load(file.string(), report);
  // The whole list is compared, so its order counts: colour comes before masterVolum although the
  // file has them the other way round.
  EXPECT_EQ(report.warnings, (std::vector<std::string>{file.string() + ": unknown setting 'colour', ignored",
                                                       file.string() + ": unknown setting 'masterVolum', ignored"}));
  EXPECT_FLOAT_EQ(s.musicVolume, 0.3f);
  EXPECT_EQ(s.masterVolume, 1.f);
  EXPECT_EQ(s.bindings.at("Q"), "Pick");  // binding names are key names, never unknown
}

TEST_F(SettingsTest, AFileOverOneMegabyteIsRefusedUnreadAndKept) {
  {
    // The inner block destroys the stream so that the whole text is on disk before Load runs. The
    // padding alone fills the limit and the text around it goes past it. The JSON is valid, so
    // size is the one ground for refusal.
    std::ofstream out(file);
    out << R"({"masterVolume": 0.5, "pad": ")" << std::string(eng::Settings::kMaxFileBytes, 'x') << "\"}";
  }
  eng::Settings::LoadReport report;
  eng::Settings s = eng::Settings::Load(file.string(), report);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("more than a settings file can be"), std::string::npos) << report.warnings[0];
  EXPECT_TRUE(report.keepFile);
  EXPECT_EQ(s.masterVolume, 1.f);

  // Exactly at the limit is still read.
  fs::resize_file(file, 0);
  {
    std::ofstream out(file);
    std::string head = R"({"masterVolume": 0.5, "pad": ")";
    // Head, padding and the closing quote and brace add up to exactly the limit; the 2 taken off
    // is the length of those last two characters.
    out << head << std::string(eng::Settings::kMaxFileBytes - head.size() - 2, 'x') << "\"}";
  }
  ASSERT_EQ(fs::file_size(file), eng::Settings::kMaxFileBytes);
  eng::Settings::LoadReport atLimit;
  s = eng::Settings::Load(file.string(), atLimit);
  EXPECT_FALSE(atLimit.keepFile);
  EXPECT_FLOAT_EQ(s.masterVolume, 0.5f);
}

TEST_F(SettingsTest, AnUnreadableFileSaysItCannotBeRead) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  std::ofstream(file) << R"({"masterVolume": 0.5})";
  // Removing a file needs write permission on its directory, not on the file, so TearDown can
  // still delete this one.
  fs::permissions(file, fs::perms::none);
  eng::Settings::LoadReport report;
  eng::Settings::Load(file.string(), report);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("cannot be read"), std::string::npos) << report.warnings[0];
  // A failed read must not pass for empty text, which would be reported as invalid JSON.
  EXPECT_EQ(report.warnings[0].find("JSON"), std::string::npos) << report.warnings[0];
  EXPECT_TRUE(report.keepFile);
}

TEST_F(SettingsTest, ARefusedFileIsNotWrittenOverWhenSettingsAreSaved) {
  std::string big = R"({"pad": ")" + std::string(eng::Settings::kMaxFileBytes, 'x') + "\"}";
  std::ofstream(file) << big;
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  // Start reads settings.json from dataDir, so it meets the oversized file and logs the refusal.
  o.dataDir = dir.string();
  eng::Runtime rt(o);
  std::string err;
  ASSERT_EQ(rt.Start(err), 0) << err;
  EXPECT_EQ(rt.log().Count("more than a settings file can be"), 1);
  rt.settings().masterVolume = 0.25f;
  // SaveSettings reports success although it leaves the file alone. The second call checks that
  // the notice is logged once, not once per save.
  EXPECT_TRUE(rt.SaveSettings(err)) << err;
  EXPECT_TRUE(rt.SaveSettings(err)) << err;
  EXPECT_EQ(rt.log().Count("not saved"), 1);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), big);
}

}  // namespace

TEST_F(SettingsTest, RenderScaleLeftToTheScreenUntilChosenAndWrittenOnlyOnceChosen) {
  struct Case {
    const char* file;
    float read;  // 0: from the screen's size
    bool written;
  };
  const Case cases[] = {
      {"{}", 0.f, false},
      {R"({"renderScale": 0.75})", 0.75f, true},
      {R"({"renderScale": 0.1})", 0.5f, true},  // clamped, with a warning
      {R"({"renderScale": 3})", 1.f, true},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.file;
    std::string warning;
    eng::Settings s = eng::Settings::Load(file.string(), warning);
    EXPECT_FLOAT_EQ(s.renderScale, c.read) << c.file;
    std::string err;
    ASSERT_TRUE(s.Save(file.string(), err)) << err;
    std::ifstream in(file);
    // The extra parentheses around the first argument keep this line from being parsed as a
    // function declaration.
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Since 0 stands for no choice, Save leaves the key out for {}. The 0.1 case is written as the
    // clamped 0.5, so the second Load has nothing to warn about.
    EXPECT_EQ(saved.find("renderScale") != std::string::npos, c.written) << c.file << " saved as " << saved;
    // What was written reads back the same, without a word.
    eng::Settings again = eng::Settings::Load(file.string(), warning);
    EXPECT_FLOAT_EQ(again.renderScale, c.read) << c.file;
    // The same string held the clamp message from the first Load in two of the cases, so Load must
    // also empty what it is given.
    EXPECT_EQ(warning, "") << c.file;
  }
}
