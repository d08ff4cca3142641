/*
 * Places UI elements under the fixture's canvas and compares the rects they end up with against
 * fixed numbers. The resize test reads PixelRect, in screen pixels; the others read WorldRect, in
 * canvas units. Anchors, pivots and positions count y upwards while the resulting rects count it
 * downwards, so a bottom-anchored element's y is the parent's height less its offset and its own
 * height. Changes to the screen, the match mode or a size are read back at once, with no frame run
 * in between.
 */
#include <algorithm>

#include "engine/ui/FlowLayout.h"
#include "engine/ui/PortraitRect.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

struct LayoutCase {
  const char* what;
  // Anchors and pivot are fractions with (0, 0) at the bottom left; position and size are in
  // canvas units.
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // canvas units, y down
};

// Compares each side on its own so that a failure shows which one is off; what names the table
// row.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

}  // namespace

TEST_F(UiFixture, RectFollowsAnchorsPivotPositionAndSize) {
  // The canvas is 1280 by 720 here. Size is added to the span between the anchors: the margin row
  // gets 1280 - 20 by 720 - 20. The bottom-left row gets y = 720 - 20 - 50 = 650.
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {"centred, moved up (+y is up)", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 100}, {100, 50}, {590, 235, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 650, 100, 50}},
      {"top-right corner, pivot on its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 10, 100, 50}},
      {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
      {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
  };
  for (const auto& c : cases) {
    auto& o = Element(c.what, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    ExpectRect(o.GetComponent<RectTransform>()->WorldRect(), c.expected, c.what);
  }
}

TEST_F(UiFixture, ChildLaysOutInItsParentsRect) {
  auto& panel = Element("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});  // (100, 420) to (500, 620)
  // Pinned to the panel's top-right corner: x = 500 - 40 = 460, and y is the panel's top, 420.
  auto& child = Element("Close", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, &panel);
  ExpectRect(child.GetComponent<RectTransform>()->WorldRect(), {460, 420, 40, 40}, "top-right of the panel");
  // An object without a rect between them passes its parent's rect through.
  auto& group = rt.world().CreateObject("Group");
  group.transform().SetParent(&panel.transform());
  auto& deep = Element("Deep", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, &group);
  ExpectRect(deep.GetComponent<RectTransform>()->WorldRect(), {100, 420, 400, 200}, "through a plain object");
}

TEST_F(UiFixture, ResizingKeepsTheUiAnchored) {
  auto& corner = Element("Pause", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
  auto& stick = Element("Stick", {0, 0}, {0, 0}, {0, 0}, {20, 20}, {200, 200});
  struct Screen {
    int w, h;
    int match;
    float scale;
  };
  // Height divides the screen height by 720, whatever the width. Smaller takes the lesser of width
  // / 1280 and height / 720, so 640x720 gives min(0.5, 1) = 0.5. Shorter divides the shorter side
  // by 720.
  const Screen screens[] = {
      {1280, 720, int(CanvasMatch::Height), 1.f},
      {1920, 1080, int(CanvasMatch::Height), 1.5f},
      {2560, 1080, int(CanvasMatch::Height), 1.5f},
      {1280, 1024, int(CanvasMatch::Height), 1024.f / 720.f},
      {1280, 1024, int(CanvasMatch::Smaller), 1.f},
      {640, 720, int(CanvasMatch::Smaller), 0.5f},
      // The shorter side is 720 units whichever way the screen is held.
      {720, 1600, int(CanvasMatch::Shorter), 1.f},
      {1080, 2400, int(CanvasMatch::Shorter), 1.5f},
      {3440, 1440, int(CanvasMatch::Shorter), 2.f},
      {1280, 720, int(CanvasMatch::Shorter), 1.f},
  };
  for (const auto& s : screens) {
    std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " match " + std::to_string(s.match);
    canvas->GetComponent<Canvas>()->matchMode = s.match;
    rt.ui().SetScreenSize(s.w, s.h);
    EXPECT_NEAR(rt.ui().ScaleOf(corner), s.scale, 1e-4f) << what;
    // Offsets and sizes grow with the scale: at 1920x1080 the right edge is expected at 1920 - 15
    // = 1905.
    Rect c = rt.ui().PixelRect(corner);
    EXPECT_NEAR(c.x + c.w, float(s.w) - 10 * s.scale, 0.05f) << what;  // still 10 units off the right edge
    EXPECT_NEAR(c.y, 10 * s.scale, 0.05f) << what;
    EXPECT_NEAR(c.w, 100 * s.scale, 0.05f) << what;
    Rect k = rt.ui().PixelRect(stick);
    EXPECT_NEAR(k.x, 20 * s.scale, 0.05f) << what;
    EXPECT_NEAR(k.y + k.h, float(s.h) - 20 * s.scale, 0.05f) << what;  // still on the bottom edge
  }
}

TEST_F(UiFixture, FlowLayoutFillsRowsAsTheWidthAllowsAndKeepsPlacesOfHiddenCells) {
  // Four 280-wide cards with 20 between them: one row on a wide canvas, two rows of two when narrow.
  auto& crew = Element("Crew", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  auto& flow = crew.AddComponent<FlowLayout>();
  flow.cellSize = {280, 200};
  flow.spacing = {20, 10};
  flow.alignment = int(FlowAlign::Bottom);
  std::vector<GameObject*> cards;
  // The cards' own position and 1 by 1 size must give way to the layout's cell, which the checks
  // expect at 280 by 200.
  for (int i = 0; i < 4; ++i)
    cards.push_back(&Element("Card" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {5, 5}, {1, 1}, &crew));
  // Counted as a fifth cell it would start a second row on the wide canvas and lift the first card
  // from y 520 to 310.
  auto& plain = rt.world().CreateObject("NoRect");  // a child without a rect takes no cell
  plain.transform().SetParent(&crew.transform());
  struct Case {
    int w, h;
    float side;  // taken off each side of the crew's rect
    glm::vec2 first, last;
  };
  // Wide: (1280 - 1180) / 2 = 50, and the fourth card is 3 * 300 further on. Narrow: two cards
  // take 580, so x starts at 70, and two rows take 410, so y starts at 1600 - 410 = 1190. Last
  // row: only 120 units remain, so a card overhangs evenly, 300 + (120 - 280) / 2 = 220.
  const Case cases[] = {
      {1280, 720, 0, {50, 520}, {950, 520}},      // 1180 wide, centred, on the bottom edge
      {720, 1600, 0, {70, 1190}, {370, 1400}},    // two rows of two at the bottom
      {720, 1600, 300, {220, 770}, {220, 1400}},  // never fewer than one to a row
  };
  canvas->GetComponent<Canvas>()->matchMode = int(CanvasMatch::Shorter);
  for (const auto& c : cases) {
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " less " + std::to_string(c.side);
    rt.ui().SetScreenSize(c.w, c.h);
    // The rect is stretched around a centred pivot, so a negative width takes half off each side.
    crew.GetComponent<RectTransform>()->sizeDelta = {-2 * c.side, 0};
    ExpectRect(cards[0]->GetComponent<RectTransform>()->WorldRect(), {c.first.x, c.first.y, 280, 200}, what + " first");
    ExpectRect(cards[3]->GetComponent<RectTransform>()->WorldRect(), {c.last.x, c.last.y, 280, 200}, what + " last");
  }
  crew.GetComponent<RectTransform>()->sizeDelta = {0, 0};
  rt.ui().SetScreenSize(1280, 720);
  cards[1]->SetActive(false);
  // Closing the gap would leave a row 880 wide and put this card at x 800.
  ExpectRect(cards[3]->GetComponent<RectTransform>()->WorldRect(), {950, 520, 280, 200},
             "a hidden card keeps its place");
}

TEST_F(UiFixture, PortraitRectTakesOverOnlyWhileTheScreenIsTall) {
  auto& o = Element("Next", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
  auto& tall = o.AddComponent<PortraitRect>();
  // Equal anchors make a point, the middle of the bottom edge. On 720x1600 that gives x = 360 -
  // 150 = 210 and y = 1600 - 50 - 120 = 1430.
  tall.anchorMin = tall.anchorMax = {0.5f, 0.f};
  tall.pivot = {0.5f, 0.f};
  tall.anchoredPosition = {0, 50};
  tall.sizeDelta = {300, 120};
  canvas->GetComponent<Canvas>()->matchMode = int(CanvasMatch::Shorter);
  rt.ui().SetScreenSize(1280, 720);
  ExpectRect(o.GetComponent<RectTransform>()->WorldRect(), {1070, 10, 200, 100}, "landscape");
  rt.ui().SetScreenSize(720, 1600);
  ExpectRect(o.GetComponent<RectTransform>()->WorldRect(), {210, 1430, 300, 120}, "portrait");
  // Coming straight from portrait, this step also shows that the landscape rect returns.
  rt.ui().SetScreenSize(720, 720);  // square counts as landscape
  ExpectRect(o.GetComponent<RectTransform>()->WorldRect(), {510, 10, 200, 100}, "square");
}
