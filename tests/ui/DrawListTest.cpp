// The UI's draw list is kept between frames: whatever changes what is shown
// must build it again, and a frame that changes nothing must keep it.
#include <functional>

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

}  // namespace
