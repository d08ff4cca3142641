/*
 * Feeds argument lists to CommandLine::Parse and checks the exit code, the two output streams and
 * the settings that result. The Parse helper builds an argv, catches both streams as strings and
 * returns everything in one Parsed. The expected codes are -1 when the program should go on and
 * run, 0 when help or version has been printed, and 2 for a bad command line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/CommandLine.h"
#include "engine/app/ScriptWords.h"

using namespace eng;

namespace {

struct Parsed {
  CommandLine cli;
  int code = 0;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
  // Takes the place of argv[0], the program's own name, so callers list only the options.
  args.insert(args.begin(), "burrow");
  std::vector<const char*> argv;
  // The pointers refer to the strings inside args, so they are taken after the insert, which may
  // move those strings, and args must stay unchanged until Parse returns.
  for (auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Parsed p;
  // The version is passed in here, so the version test can expect an exact text.
  p.code = p.cli.Parse(int(argv.size()), argv.data(), "1.2.3", out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

}  // namespace

// The list includes --headless because --consent is refused without it, as the bad-options test
// checks.
TEST(CommandLine, MapsOptionsOntoTheRuntime) {
  Parsed p = Parse({"--headless",
                    "--content",
                    "/c",
                    "--script",
                    "s.script",
                    "--dt",
                    "0.02",
                    "--seed",
                    "7",
                    "--data-dir",
                    "/d",
                    "--scene",
                    "gathering",
                    "--log-level",
                    "warning",
                    "--analytics",
                    "http:http://127.0.0.1:9/e",
                    "--ads",
                    "manual",
                    "--ads-fill",
                    "0.5",
                    "--ads-latency",
                    "0",
                    "--ads-cap",
                    "off",
                    "--culture",
                    "de-DE",
                    "--watch",
                    "scene.name",
                    "--watch",
                    "screen \"Canvas/Play\"",
                    "--consent",
                    "yes",
                    "--fresh"});
  ASSERT_EQ(p.code, -1) << p.err;
  const RuntimeOptions& o = p.cli.runtime;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.contentDir, "/c");
  EXPECT_EQ(p.cli.script, "s.script");
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.logLevel, LogLevel::Warning);
  // The value is kept whole, including the first "http:" in front of the address.
  EXPECT_EQ(o.analytics, "http:http://127.0.0.1:9/e");
  EXPECT_EQ(o.ads, "manual");
  EXPECT_DOUBLE_EQ(o.adsFill, 0.5);
  EXPECT_DOUBLE_EQ(o.adsLatency, 0.0);
  EXPECT_FALSE(o.adsCap);
  EXPECT_EQ(o.culture, "de-DE");
  EXPECT_EQ(o.consent, "yes");
  EXPECT_TRUE(o.freshStore);
  EXPECT_EQ(p.cli.FirstScene().name, "gathering");
  // A repeated --watch adds to the list in the order given, and quotes inside an expression are
  // kept.
  EXPECT_EQ(p.cli.watch, (std::vector<std::string>{"scene.name", "screen \"Canvas/Play\""}));
}

// How many frames a run without a script plays: --frames, --seconds at the frame time, or the caller's default.
TEST(CommandLine, FramesToRun) {
  struct Case {
    std::vector<std::string> args;
    int frames;
  };
  // A length in seconds is divided by the frame time and rounded up. At the default 60 frames a
  // second, 0.01 s is 0.6 of a frame and gives 1; with --dt 0.3, 1 s is 3.33 frames and gives 4.
  // An explicit 0 is kept and does not fall back to the caller's 600.
  const Case cases[] = {
      {{}, 600},
      {{"--frames", "5"}, 5},
      {{"--frames", "0"}, 0},
      {{"--seconds", "1"}, 60},  // not 61 from rounding
      {{"--seconds", "0.01"}, 1},
      {{"--seconds", "1", "--dt", "0.3"}, 4},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    ASSERT_EQ(p.code, -1) << p.err;
    EXPECT_EQ(p.cli.FramesToRun(600), c.frames) << ::testing::PrintToString(c.args);
  }
}

// --bench-frames and --screenshot name a frame of their own and leave the plain frame count alone.
TEST(CommandLine, FrameOptionsOfBenchmarksAndScreenshots) {
  Parsed bench = Parse({"--headless", "--bench-frames", "300"});
  ASSERT_EQ(bench.code, -1) << bench.err;
  EXPECT_EQ(bench.cli.benchFrames, 300);
  // Still -1, the value for --frames not given, so the benchmark's 300 has not leaked into the
  // plain count.
  EXPECT_EQ(bench.cli.frames, -1);
  Parsed shot = Parse({"--screenshot", "shot.png", "--frames", "3"});
  ASSERT_EQ(shot.code, -1) << shot.err;
  EXPECT_EQ(shot.cli.runtime.screenshotPath, "shot.png");
  // With --screenshot, the number given to --frames says which frame is pictured.
  EXPECT_EQ(shot.cli.runtime.screenshotFrame, 3);
}

TEST(CommandLine, BadOptionsGiveUsageOnStderrAndExitTwo) {
  // Each entry is a whole command line that must be refused: unknown options, missing or malformed
  // values, numbers out of range or too large for their type, and options that cannot be used
  // together.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "ten"},
      {"--seconds", "-0.5"},
      {"--seed", "-1"},
      {"--seed", "99999999999999999999999"},
      {"--frames", "99999999999999999999"},
      {"--seconds", "1", "--frames", "2"},
      {"--dt", "0"},
      {"--log-level", "loud"},
      {"--analytics", "ftp://x"},
      {"--analytics", "http:"},
      {"--ads", "sometimes"},
      {"--ads-fill", "1.5"},
      {"--screenshot", "x.png"},
      {"--scene", ""},
      {"stray"},
      // NaN passes every range check; an empty path would quietly mean the default.
      {"--dt", "nan"},
      {"--ads-fill", "nan"},
      {"--ads-latency", "nan"},
      {"--script", ""},
      {"--content", ""},
      {"--data-dir", ""},
      {"--screenshot", "", "--frames", "2"},
      {"--headless", "--screenshot", "x.png", "--frames", "2"},
      {"--seconds", "1e300"},
      {"--culture", "nonsense"},
      {"--culture", ""},
      // A benchmark runs frames of its own: a second length or a script would be ignored unsaid.
      {"--bench-frames", "10", "--frames", "5"},
      {"--bench-frames", "10", "--seconds", "1"},
      {"--bench-frames", "10", "--script", "s.script"},
      {"--bench-frames", "-3"},
      {"--watch", ""},
      {"--watch"},
      {"--headless", "--consent", "maybe"},
      // A player answers in the game: a windowed run takes no answer from its command line.
      {"--consent", "yes"},
  };
  for (auto& args : cases) {
    Parsed p = Parse(args);
    // Failures are labelled with the first argument only, so entries that start with the same
    // option print the same label.
    EXPECT_EQ(p.code, 2) << args[0];
    EXPECT_NE(p.err.find("burrow"), std::string::npos) << args[0];
    // Errors go to stderr alone, so a script that reads stdout never takes a usage message for a
    // result.
    EXPECT_TRUE(p.out.empty()) << args[0];
  }
  EXPECT_NE(Parse({"--bogus"}).err.find("Usage"), std::string::npos);
  // The first line names the option and says what it wants, not a 300-digit range.
  std::string frames = Parse({"--frames", "ten"}).err;
  // Only the text before the first line break is compared, which leaves the rest of the message
  // free to change.
  EXPECT_EQ(frames.substr(0, frames.find('\n')), "burrow: --frames: expected a whole number 0 or more, got 'ten'");
}

TEST(CommandLine, HelpListsOptionsAndEveryScriptWordAndVersionPrintsIt) {
  Parsed help = Parse({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--headless", "--script", "--frames", "--ads-latency", "--fresh", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // The two leading spaces and the one after the name match an entry in the help's list, not the
  // same word in running text. Because the words come from ScriptWords itself, a new word is
  // checked without touching this test.
  for (auto& w : ScriptWords()) EXPECT_NE(help.out.find(std::string("  ") + w.name + " "), std::string::npos) << w.name;
  for (auto& e : ScriptExpressions()) EXPECT_NE(help.out.find(std::string("  ") + e.name), std::string::npos) << e.name;
  Parsed version = Parse({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "burrow 1.2.3\n");
}
