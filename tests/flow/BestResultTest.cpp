/*
 * Checks how the longest run is kept in a small JSON file. Read gives -1 when there is no usable
 * result, and Record answers with the larger of the stored and the new number, whether or not it
 * could be written. Problems are reported in the runtime's log, where the tests count them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Runtime.h"
#include "game/flow/BestResult.h"

namespace {

namespace fs = std::filesystem;

class BestResultTest : public ::testing::Test {
 protected:
  eng::Runtime rt{eng::RuntimeOptions::ForTests()};  // the log the warnings go to
  // The process id keeps parallel runs apart. Only the path is formed here, so the first Record
  // also has to create the folder.
  fs::path dir = fs::path(::testing::TempDir()) / ("burrow-best-" + std::to_string(::getpid()));
  std::string file = (dir / "best.json").string();
  void SetUp() override {
    fs::remove_all(dir);
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& text) {
    fs::create_directories(dir);
    std::ofstream(file) << text;
  }
};

TEST_F(BestResultTest, KeepsOnlyALongerRun) {
  EXPECT_EQ(game::BestResult::Read(file), -1);
  EXPECT_EQ(game::BestResult::Record(file, 4), 4);
  EXPECT_EQ(game::BestResult::Record(file, 2), 4);
  EXPECT_EQ(game::BestResult::Read(file), 4);
  EXPECT_EQ(game::BestResult::Record(file, 0), 4);
  EXPECT_EQ(game::BestResult::Record(file, 7), 7);
  EXPECT_EQ(game::BestResult::Read(file), 7);
  // No temporary file may stay beside the result once it is written.
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(BestResultTest, AFileThatIsNotOursCountsAsNoneAndSaysSo) {
  // Not JSON, not an object, a number given as text, and a missing key: each is refused with one
  // log line, hence the count of 4.
  for (const char* text : {"not json", "[3]", "{\"daysSurvived\": \"3\"}", "{}"}) {
    Write(text);
    EXPECT_EQ(game::BestResult::Read(file), -1) << text;
  }
  EXPECT_EQ(rt.log().Count("not a best-result file"), 4);
  EXPECT_EQ(game::BestResult::Record(file, 3), 3);
  EXPECT_EQ(game::BestResult::Read(file), 3);
}

TEST_F(BestResultTest, AFolderThatCannotHoldTheFileSaysSoAndStillAnswers) {
  // Used only to create the parent folder; the file makes way for a folder of the same name.
  Write("");
  fs::remove(file);
  fs::create_directories(file);  // a folder where the file should be
  EXPECT_EQ(game::BestResult::Record(file, 5), 5);
  EXPECT_EQ(rt.log().Count("cannot keep the best result"), 1);
}

TEST_F(BestResultTest, AHugeNumberStaysAtTheEndOfTheRange) {
  Write("{\"daysSurvived\": 99999999999}");
  // The stored number is far above 2^31 - 1, and Read stops at that limit where a plain narrowing
  // would give some unrelated value.
  EXPECT_EQ(game::BestResult::Read(file), 2147483647);
}

}  // namespace
