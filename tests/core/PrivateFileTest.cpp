// What the game writes is the player's alone whatever the umask, and a
// folder that was already there keeps the mode it had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/PrivateFile.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Keeps setuid, setgid and the sticky bit along with the access bits, so a match with 0700 rules
// those out too.
unsigned Mode(const fs::path& p) { return unsigned(fs::status(p).permissions() & fs::perms::all); }

struct PrivateFiles : ::testing::Test {
  TestFolder folder{"private"};
  // umask returns the mask it replaces. It belongs to the whole process, so the destructor puts it
  // back, even when an ASSERT ends the test early.
  mode_t saved = ::umask(0);  // the loosest umask: nothing private comes from it
  ~PrivateFiles() override { ::umask(saved); }
};

TEST_F(PrivateFiles, NewFoldersAre0700AndAnExistingOneIsLeftAlone) {
  fs::path named = folder.path() / "named";
  fs::create_directory(named);
  fs::permissions(named, fs::perms(0755));
  std::error_code ec;
  ASSERT_TRUE(eng::PrivateFile::MakeFolders(named / "a" / "b", ec)) << ec.message();
  EXPECT_EQ(Mode(named), 0755u);
  EXPECT_EQ(Mode(named / "a"), 0700u);
  EXPECT_EQ(Mode(named / "a" / "b"), 0700u);

  std::ofstream(named / "file");
  // A plain file in the way, as the last part of the path or in its middle, gives false and no
  // exception.
  EXPECT_FALSE(eng::PrivateFile::MakeFolders(named / "file", ec));
  EXPECT_FALSE(eng::PrivateFile::MakeFolders(named / "file" / "below", ec));
}

TEST_F(PrivateFiles, NewFilesAre0600EvenOverALeftOverTemporaryFile) {
  fs::path dir = folder.path();
  // With the umask at 0 an ordinary fopen would make this file 0666, so 0600 has to come from Open
  // itself.
  std::FILE* log = eng::PrivateFile::Open((dir / "log.txt").string(), "a");
  ASSERT_NE(log, nullptr);
  std::fclose(log);
  EXPECT_EQ(Mode(dir / "log.txt"), 0600u);

  eng::PrivateFile::Create((dir / "queue").string());
  EXPECT_EQ(Mode(dir / "queue"), 0600u);

  fs::create_directory(dir / "sub");
  std::ofstream(dir / "sub" / "settings.json.tmp") << "stale";
  // If Replace wrote into this file as it stands and renamed it, the 0644 would pass to
  // settings.json.
  fs::permissions(dir / "sub" / "settings.json.tmp", fs::perms(0644));
  std::error_code ec;
  ASSERT_TRUE(eng::PrivateFile::Replace((dir / "sub" / "settings.json").string(), "{}\n", ec)) << ec.message();
  EXPECT_EQ(Mode(dir / "sub" / "settings.json"), 0600u);
  // The folder "new" does not exist yet, so Replace has to make it as well, with the private mode.
  ASSERT_TRUE(eng::PrivateFile::Replace((dir / "new" / "best.json").string(), "{}\n", ec)) << ec.message();
  EXPECT_EQ(Mode(dir / "new"), 0700u);
  EXPECT_EQ(Mode(dir / "new" / "best.json"), 0600u);
}

}  // namespace
