// Asset names come from scene files: they reach files under the content
// folder and nothing else, and a refusal says nothing about what lies outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Asset.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Carries no data, because the tests only ask whether a load succeeds or is refused.
struct Blob : eng::Asset {};

struct AssetNames : ::testing::Test {
  TestFolder folder{"assets"};
  // Two levels below the temporary folder, so "../../outside/secret" taken from here lands exactly
  // in `outside`.
  fs::path root = folder.path() / "content" / "assets";
  fs::path outside = folder.path() / "outside";
  eng::AssetLibrary lib;

  void SetUp() override {
    fs::create_directories(root / "sounds");
    fs::create_directories(outside);
    std::ofstream(root / "sounds" / "grab.wav") << "in";
    std::ofstream(outside / "secret.wav") << "out";
    // A link inside the root whose target is outside: "elsewhere/secret" has no ".." in it, so it
    // can be refused only by finding out where the link leads.
    fs::create_directory_symlink(outside, root / "elsewhere");
    lib.SetRoot(root.string() + "/");
    lib.AddLoader(typeid(Blob), {".wav"}, [](const std::string&, std::string&) { return std::make_unique<Blob>(); });
  }
  std::string Error(const std::string& name) {
    std::string error;
    // An empty string means the asset loaded, so a refusal has to fill in the error to be told
    // from a success.
    return lib.Get<Blob>(name, error) ? "" : error;
  }
};

TEST_F(AssetNames, ANameInsideTheFolderLoads) {
  EXPECT_EQ(Error("sounds/grab"), "");
  EXPECT_EQ(Error("sounds/./grab.wav"), "");
}

TEST_F(AssetNames, NamesThatLeaveTheFolderAreRefusedAlikeWhetherTheFileExistsOrNot) {
  const std::string out = (outside / "secret.wav").string();
  const struct {
    std::string existing, missing;
  } cases[] = {
      {out, (outside / "none.wav").string()},
      {out.substr(0, out.size() - 4), (outside / "none").string()},
      {"../../outside/secret", "../../outside/none"},
      {"sounds/../../../outside/secret.wav", "sounds/../../../outside/none.wav"},
      {"elsewhere/secret", "elsewhere/none"},
  };
  for (const auto& c : cases) {
    // Both messages repeat the name as it was asked for, so they differ in nothing but that name.
    EXPECT_EQ(Error(c.existing), "asset name '" + c.existing + "' leaves the content folder");
    EXPECT_EQ(Error(c.missing), "asset name '" + c.missing + "' leaves the content folder");
  }
}

}  // namespace
