// The UI's draw list is kept between frames: whatever changes what is shown
// must build it again, and a frame that changes nothing must keep it.
#include <algorithm>
#include <functional>
#include <string>

#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

using namespace eng;
using uitest::UiFixture;

namespace {

struct DrawListTest : UiFixture {
  UiDrawList list;
  Button* button = nullptr;
  Image* image = nullptr;
  Text* label = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    button = &MakeButton("Play", {0, 0}, nullptr);
    image = button->gameObject().GetComponent<Image>();
    auto& o = Element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {400, 60});
    label = &o.AddComponent<Text>();
    label->text = "Day 1";
    rt.ui().BuildDrawList(list);
    rt.ui().BuildDrawList(list);  // the font came in during the first build
  }
  bool Rebuilt() {
    std::uint64_t before = list.revision;
    rt.ui().BuildDrawList(list);
    return list.revision != before;
  }
};

TEST_F(DrawListTest, AFrameThatChangesNothingKeepsTheList) {
  ASSERT_NE(list.revision, 0u);
  auto vertices = list.vertices.size();
  EXPECT_FALSE(Rebuilt());
  EXPECT_FALSE(Rebuilt());
  EXPECT_EQ(list.vertices.size(), vertices);
}

TEST_F(DrawListTest, EveryChangeToWhatIsShownBuildsItAgain) {
  const std::vector<std::pair<const char*, std::function<void(DrawListTest&)>>> changes = {
      {"text of the same length", [](DrawListTest& t) { t.label->text = "Day 2"; }},
      {"font size", [](DrawListTest& t) { t.label->fontSize = 40.f; }},
      {"text colour", [](DrawListTest& t) { t.label->color.x = 0.5f; }},
      {"alignment", [](DrawListTest& t) { t.label->alignment = int(TextAlign::Left); }},
      {"text switched off", [](DrawListTest& t) { t.label->SetEnabled(false); }},
      {"image colour", [](DrawListTest& t) { t.image->color.w = 0.5f; }},
      {"button pressed", [](DrawListTest& t) { t.rt.ui().PointerDown(1, t.Centre(*t.button)); }},
      {"button not interactable", [](DrawListTest& t) { t.button->interactable = false; }},
      {"moved", [](DrawListTest& t) { t.button->GetComponent<RectTransform>()->anchoredPosition.x += 1.f; }},
      {"hidden", [](DrawListTest& t) { t.button->gameObject().SetActive(false); }},
      {"screen resized", [](DrawListTest& t) { t.rt.ui().SetScreenSize(1920, 1080); }},
  };
  for (auto& [what, change] : changes) {
    change(*this);
    EXPECT_TRUE(Rebuilt()) << what;
    EXPECT_FALSE(Rebuilt()) << what << ": built again with nothing changed";
  }
}

TEST_F(DrawListTest, AListBuiltElsewhereIsFilledAnyway) {
  UiDrawList other;
  rt.ui().BuildDrawList(other);
  EXPECT_EQ(other.vertices.size(), list.vertices.size());
  list.Clear();  // someone emptied the kept list
  list.revision = 0;
  rt.ui().BuildDrawList(list);
  EXPECT_EQ(list.vertices.size(), other.vertices.size());
}

// Buttons side by side, each with its label: one draw for the buttons and one
// for the text, however many there are.
TEST_F(DrawListTest, ButtonsAndLabelsTakeTwoDrawsHoweverMany) {
  for (int i = 1; i <= 3; ++i) {
    Button& more = MakeButton("More" + std::to_string(i), {float(i) * 150.f, 0.f}, nullptr);
    auto& label = Element("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &more.gameObject());
    label.AddComponent<Text>().text = "Go";
  }
  rt.ui().BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].texture, nullptr);
  EXPECT_TRUE(list.commands[0].opaque);  // white at full alpha: drawn without blending
  EXPECT_EQ(list.commands[0].indexCount, 4u * 6u);
  EXPECT_TRUE(list.commands[1].alphaOnly);
}

// Left out only where nothing shows: every texel still lands on the pixel it
// did on the whole quad.
TEST_F(DrawListTest, APictureQuadLeavesOutOnlyItsTransparentMargins) {
  struct Case {
    const char* file;
    glm::ivec4 seen;  // first and one-past-last columns and rows with any colour
    bool trimmed;
  };
  const Case cases[] = {{"hand.png", {12, 8, 95, 116}, true}, {"button.png", {1, 2, 63, 62}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto loaded = Picture::LoadFile(std::string(BURROW_SOURCE_DIR) + "/assets/pictures/" + c.file, error);
    ASSERT_NE(loaded, nullptr) << error;
    auto* picture = static_cast<Picture*>(loaded.get());
    image->image.Reset(picture);
    UiDrawList drawn;
    rt.ui().BuildDrawList(drawn);
    auto quad = std::find_if(drawn.commands.begin(), drawn.commands.end(),
                             [&](const UiDrawCommand& d) { return d.texture == picture; });
    ASSERT_NE(quad, drawn.commands.end());
    const UiVertex& a = drawn.vertices[drawn.indices[quad->firstIndex]];
    const UiVertex& b = drawn.vertices[drawn.indices[quad->firstIndex + 2]];
    Rect r = rt.ui().PixelRect(button->gameObject());
    for (int axis = 0; axis < 2; ++axis) {
      float at = axis ? r.y : r.x, size = axis ? r.h : r.w, texels = float(axis ? picture->height : picture->width);
      EXPECT_NEAR(a.position[axis], at + a.uv[axis] * size, 1e-3f);
      EXPECT_NEAR(b.position[axis], at + b.uv[axis] * size, 1e-3f);
      EXPECT_LE(a.uv[axis] * texels, float(c.seen[axis]) - 1.f);  // a filtered texel of margin kept
      EXPECT_GE(b.uv[axis] * texels, float(c.seen[axis + 2]) + 1.f);
    }
    EXPECT_EQ(a.uv != glm::vec2(0.f) || b.uv != glm::vec2(1.f), c.trimmed);
    image->image.Reset(nullptr);
  }
}

}  // namespace
