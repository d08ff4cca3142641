// Texture levels made on the CPU: each side halved down to 1x1, each texel
// the rounded mean of the block it covers, whatever the sizes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

using namespace eng;

namespace {

struct Level {
  int width, height;
  std::vector<std::uint8_t> texels;
};

// Next() runs before the first read, so the source picture is not in the list and the first entry
// is already halved. Texels are copied, so the levels outlive the local chain.
std::vector<Level> Levels(const std::vector<std::uint8_t>& pixels, int width, int height, int channels) {
  MipChain mips(pixels.data(), width, height, channels);
  std::vector<Level> out;
  while (mips.Next())
    out.push_back({mips.width(),
                   mips.height(),
                   {mips.data(), mips.data() + std::size_t(mips.width() * mips.height() * channels)}});
  return out;
}

TEST(MipChain, EachLevelIsTheRoundedMeanOfTheBlocksOfTheOneBefore) {
  struct Case {
    const char* what;
    int width, height, channels;
    std::vector<std::uint8_t> pixels;
    std::vector<Level> levels;
  } cases[] = {
      {"2x2 RGBA, each channel on its own",
       2,
       2,
       4,
       {0, 10, 255, 1, 2, 20, 255, 1, 4, 30, 255, 0, 6, 40, 255, 0},
       {{1, 1, {3, 25, 255, 1}}}},  // (2+2)/4 rounds to 1
      {"4x2 font alpha, then its single row",
       4,
       2,
       1,
       {0, 4, 100, 200, 8, 12, 100, 0},
       {{2, 1, {6, 100}}, {1, 1, {53}}}},
      {"3x3: the odd last row and column are left out", 3, 3, 1, {10, 20, 99, 30, 40, 99, 99, 99, 99}, {{1, 1, {25}}}},
      {"1x4: a side of one stays one, the other halves",
       1,
       4,
       1,
       {0, 100, 200, 250},
       {{1, 2, {50, 225}}, {1, 1, {138}}}},
  };
  for (const Case& c : cases) {
    std::vector<Level> got = Levels(c.pixels, c.width, c.height, c.channels);
    // Stops here on a mismatch, as the loop indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.levels.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].width, c.levels[i].width) << c.what << ", level " << i + 1;
      EXPECT_EQ(got[i].height, c.levels[i].height) << c.what << ", level " << i + 1;
      EXPECT_EQ(got[i].texels, c.levels[i].texels) << c.what << ", level " << i + 1;
    }
  }
}

// The height reaches one first: 150x8, 75x4, 37x2, 18x1, after which only the width halves. Odd
// widths such as 75 drop their last column.
TEST(MipChain, ALongNarrowPictureStepsDownToOneTexel) {
  std::vector<std::uint8_t> grey(std::size_t(300 * 17 * 4), 77);
  std::vector<Level> got = Levels(grey, 300, 17, 4);
  ASSERT_EQ(got.size(), 8u);  // 150, 75, 37, 18, 9, 4, 2, 1
  EXPECT_EQ(got[3].width, 18);
  EXPECT_EQ(got[3].height, 1);
  EXPECT_EQ(got.back().width, 1);
  // The mean of equal texels is the same value, so rounding must not drift over the eight levels.
  for (const Level& l : got)
    for (std::uint8_t t : l.texels) ASSERT_EQ(t, 77);
  // A 1x1 picture has nothing to halve, and data() still points at the caller's own pixels, not a
  // copy.
  MipChain one(grey.data(), 1, 1, 4);
  EXPECT_FALSE(one.Next());
  EXPECT_EQ(one.data(), grey.data());
}

}  // namespace
