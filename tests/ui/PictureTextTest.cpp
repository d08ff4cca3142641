/*
 * Checks the pixel data behind pictures and fonts, the decoding of text, and the loading of a UI
 * scene from JSON. Pictures and the font atlas share one life cycle: pixels are loaded or baked,
 * DropPixels frees them, and EnsurePixels brings them back or reports that it can't. The tests
 * copy the bytes before dropping them so that the restored ones can be compared exactly. The scene
 * test goes through the real loader and reads the results from the built objects.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/scene/SceneFile.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiFixture;

TEST(Picture, BrokenOrMissingFileIsAnErrorNamingIt) {
  std::string dir = ::testing::TempDir();
  std::string broken = dir + "/broken.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadFile reads it.
  std::ofstream(broken) << "not a png at all";
  for (const std::string& path : {broken, dir + "/absent.png"}) {
    std::string error;
    EXPECT_EQ(Picture::LoadFile(path, error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST(Picture, SolidIsOneColourInRgbaOrder) {
  // The highest byte of the number is red and comes first in memory. Two by two pixels of four
  // bytes make 16, and byte 15 is the last pixel's alpha, 0x80.
  auto p = Picture::Solid("red", 0xff000080u, 2);
  ASSERT_EQ(p->rgba.size(), 16u);
  EXPECT_EQ(p->rgba[0], 0xff);
  EXPECT_EQ(p->rgba[1], 0x00);
  EXPECT_EQ(p->rgba[15], 0x80);
}

// The renderer drops pixels once the GPU has them; a new GL context gets them
// back from where they came from, or draws white when that is gone or changed.
TEST(Picture, DroppedPixelsComeBackFromTheirFileOrNotAtAll) {
  std::string dir = ::testing::TempDir();
  std::string png = std::string(BURROW_SOURCE_DIR) + "/assets/pictures/button.png";
  std::string small = std::string(BURROW_SOURCE_DIR) + "/assets/pictures/axe.png";
  struct Case {
    std::string what;
    // Runs between dropping the pixels and asking for them back.
    std::function<void(const std::string& copy)> meanwhile;
    bool back;
  };
  const Case cases[] = {
      {"file as it was", [](const std::string&) {}, true},
      {"file gone", [](const std::string& copy) { std::filesystem::remove(copy); }, false},
      {"file now another size",
       [&](const std::string& copy) {
         // This relies on the two source pictures having different dimensions.
         std::filesystem::copy_file(small, copy, std::filesystem::copy_options::overwrite_existing);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string copy = dir + "/dropped.png";
    // A fresh copy for each row, since the row before may have removed or replaced it; the
    // pictures in the source tree stay untouched.
    std::filesystem::copy_file(png, copy, std::filesystem::copy_options::overwrite_existing);
    std::string error;
    auto asset = Picture::LoadFile(copy, error);
    ASSERT_NE(asset, nullptr) << error;
    auto& picture = static_cast<Picture&>(*asset);
    std::vector<std::uint8_t> before = picture.rgba;
    picture.DropPixels();
    EXPECT_FALSE(picture.HasPixels());
    c.meanwhile(copy);
    EXPECT_EQ(picture.EnsurePixels(), c.back);
    if (c.back) {
      EXPECT_EQ(picture.rgba, before);
    }
  }
  // DropPixels must leave this one's pixels in place, as no file stands behind it.
  auto solid = Picture::Solid("made", 0x11223344u);
  solid->DropPixels();
  EXPECT_TRUE(solid->EnsurePixels()) << "a picture made in code has nowhere to come back from: it keeps them";
}

TEST(FontAtlas, TheBakeIsOneAlphaBytePerPixelAndIsBakedAgainOnceDropped) {
  FontAtlas font;
  std::string error;
  // Without a loadable font there is nothing to check, so the test is skipped, not failed.
  if (!font.Load(FontAtlas::kDefaultPath, error)) GTEST_SKIP() << error;
  // The atlas hands its picture out as const, but dropping and restoring pixels changes it.
  auto& picture = const_cast<Picture&>(font.picture());
  EXPECT_EQ(picture.channels, 1);
  ASSERT_TRUE(picture.HasPixels());
  // With one channel, rgba holds a single byte per pixel despite its name, so there is no factor
  // of four.
  EXPECT_EQ(picture.rgba.size(), std::size_t(picture.width) * std::size_t(picture.height));
  std::vector<std::uint8_t> first = picture.rgba;
  picture.DropPixels();
  ASSERT_TRUE(picture.EnsurePixels()) << "a second context bakes again";
  EXPECT_EQ(picture.rgba, first);
}

TEST(FontAtlas, DecodesUtf8AndReplacesBrokenBytes) {
  struct Case {
    std::string utf8;
    std::u32string expected;
  };
  // For a valid pair, D0 94 gives 0x10 * 64 + 0x14 = 0x414, the first Cyrillic letter here. In the
  // broken rows each bad byte becomes its own U+FFFD, and decoding goes on with the next byte, so
  // the y after FF survives. When adding rows, mind that a \x escape swallows any hex digits that
  // follow it.
  const Case cases[] = {
      {"Day: 3", U"Day: 3"},
      {"\xC3\xA9t\xC3\xA9", U"été"},
      {"\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C", U"День"},
      {"a\xE2\x80\xA6", U"a…"},
      {"\xC3", U"\uFFFD"},                      // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"x\xFFy", U"x\uFFFDy"},
  };
  for (const auto& c : cases) EXPECT_EQ(FontAtlas::Decode(c.utf8), c.expected) << c.utf8;
}

TEST_F(UiFixture, SceneFileBuildsTheUiWithColoursAndListeners) {
  // Not valid JSON until LISTENERS is replaced, either by nothing or by a further field with its
  // leading comma.
  const char* scene = R"({"objects": [
    {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                             "anchoredPosition": [20, -20], "sizeDelta": [300, 60]}},
        {"type": "Text", "fields": {"text": "Food: 3", "fontSize": 28, "color": [1, 0.5, 0], "alignment": 0}}]},
      {"name": "Pick", "components": [
        {"type": "RectTransform"}, {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}},
        {"type": "Button", "fields": {"virtualButton": "Pick" LISTENERS}}]}
    ]}]})";
  auto with = [&](const std::string& listeners) {
    // Works on a copy, so the template can be filled in twice; 9 is the length of the placeholder.
    std::string text = scene;
    return text.replace(text.find("LISTENERS"), 9, listeners);
  };
  std::string error;
  std::string unknownMethod = R"(, "onClick": [{"object": "Hud/Label", "component": "Text", "method": "Nope"}])";
  // A listener naming a method the component lacks must fail the load, not wait for the first
  // click.
  EXPECT_FALSE(SceneFile::LoadInto(rt.world(), with(unknownMethod), "hud.json", &rt.assets(), error));
  EXPECT_NE(error.find("Nope"), std::string::npos) << error;

  std::string fixed = with("");
  ASSERT_TRUE(SceneFile::LoadInto(rt.world(), fixed, "hud.json", &rt.assets(), error)) << error;
  GameObject* label = rt.world().FindObject("Hud/Label");
  ASSERT_NE(label, nullptr);
  // Three numbers in the file leave alpha at 1; the Pick image below gives four and gets its 0.5.
  EXPECT_EQ(label->GetComponent<Text>()->color, glm::vec4(1, 0.5f, 0, 1));
  // Anchored to the top left, 20 right and 20 down; the -20 in the file becomes +20 because pixel
  // rects count y downwards.
  Rect r = rt.ui().PixelRect(*label);
  EXPECT_FLOAT_EQ(r.x, 20);
  EXPECT_FLOAT_EQ(r.y, 20);
  EXPECT_EQ(rt.world().FindObject("Hud/Pick")->GetComponent<Image>()->color.w, 0.5f);
}
