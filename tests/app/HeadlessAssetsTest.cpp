// What a headless run keeps of its models and sounds: everything the game
// reads of them, none of what only a window or a sound device would use, and
// the same error for a broken file as in the window.
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Model.h"

using namespace eng;

namespace {

struct HeadlessAssets : ::testing::Test {
  Runtime rt{RuntimeOptions::ForTests()};
  void SetUp() override {
    // The other tests here mean something only in a headless runtime, so the setup stops if the
    // test options ever cease to give one.
    ASSERT_TRUE(RuntimeOptions::ForTests().headless);
    rt.assets().SetRoot(BURROW_FIXTURES);
  }
};

TEST_F(HeadlessAssets, AModelKeepsItsLooksAndBoundsButNotItsVerticesOrPixelsUntilAsked) {
  std::string err;
  auto* m = rt.assets().Get<Model>("models/two-looks.glb", err);
  ASSERT_TRUE(m) << err;
  // The same file is loaded a second time, straight through LoadFile and past the headless
  // runtime, as the full copy to compare with.
  auto whole = Model::LoadFile(std::string(BURROW_FIXTURES) + "/models/two-looks.glb", err);
  ASSERT_TRUE(whole) << err;
  const Model& drawn = static_cast<const Model&>(*whole);
  ASSERT_EQ(m->parts.size(), drawn.parts.size());
  EXPECT_EQ(m->boundsMin, drawn.boundsMin);
  EXPECT_EQ(m->boundsMax, drawn.boundsMax);
  ASSERT_EQ(m->materials.size(), drawn.materials.size());
  for (std::size_t i = 0; i < m->materials.size(); ++i)
    EXPECT_EQ(m->materials[i].baseColor, drawn.materials[i].baseColor);
  EXPECT_FALSE(m->HasGeometry());
  ASSERT_EQ(m->pictures.size(), 1u);
  // The picture's size is known although its pixels are not held.
  EXPECT_EQ(m->pictures[0]->width, drawn.pictures[0]->width);
  EXPECT_FALSE(m->pictures[0]->HasPixels());

  // Whatever asks for them later gets what the file holds.
  ASSERT_TRUE(m->EnsureGeometry());
  // From here the same model object is filled in on demand; it is not fetched again, so pointers
  // to it stay good.
  ASSERT_TRUE(m->pictures[0]->EnsurePixels());
  for (std::size_t i = 0; i < m->parts.size(); ++i) {
    // Indices are compared in full, vertices by their number and the first position.
    EXPECT_EQ(m->parts[i].indices, drawn.parts[i].indices);
    ASSERT_EQ(m->parts[i].vertices.size(), drawn.parts[i].vertices.size());
    EXPECT_EQ(m->parts[i].vertices[0].position, drawn.parts[i].vertices[0].position);
  }
  EXPECT_EQ(m->pictures[0]->rgba, drawn.pictures[0]->rgba);
}

TEST_F(HeadlessAssets, ABrokenFileGivesTheErrorItGivesInTheWindow) {
  struct Case {
    const char* file;
    // Each case carries the loader for the direct call and the type for the asset lookup, so one
    // loop covers models and sounds.
    std::unique_ptr<Asset> (*windowed)(const std::string&, std::string&);
    std::type_index type;
  } cases[] = {
      {"models/broken.glb", &Model::LoadFile, typeid(Model)},
      {"models/past-the-end.glb", &Model::LoadFile, typeid(Model)},
      {"models/view-past-buffer.glb", &Model::LoadFile, typeid(Model)},
      {"audio/broken.wav", &AudioClip::LoadFile, typeid(AudioClip)},
  };
  for (const Case& c : cases) {
    std::string headless, windowed;
    EXPECT_EQ(rt.assets().Get(c.type, c.file, headless), nullptr) << c.file;
    EXPECT_EQ(c.windowed(std::string(BURROW_FIXTURES) + "/" + c.file, windowed), nullptr) << c.file;
    // An empty string is found in any text, so without this check the next one would pass even if
    // the loader gave no reason.
    EXPECT_FALSE(windowed.empty()) << c.file;
    // The headless message may add words around the loader's text but must contain all of it.
    EXPECT_NE(headless.find(windowed), std::string::npos) << headless << "\nin the window: " << windowed;
    // The message must also fit on a single line.
    EXPECT_EQ(headless.find('\n'), std::string::npos) << headless;
  }
}

TEST_F(HeadlessAssets, ASoundKeepsItsLengthWithoutItsBytes) {
  std::string err;
  auto* clip = rt.assets().Get<AudioClip>("audio/land.ogg", err);
  ASSERT_TRUE(clip) << err;
  auto heard = AudioClip::LoadFile(std::string(BURROW_FIXTURES) + "/audio/land.ogg", err);
  ASSERT_TRUE(heard) << err;
  // Without this, two lengths of zero would pass as equal.
  EXPECT_GT(clip->length, 0.f);
  EXPECT_EQ(clip->length, static_cast<const AudioClip&>(*heard).length);
  // The length has to be worked out without leaving the encoded file in memory.
  EXPECT_TRUE(clip->bytes.empty());
}

}  // namespace
