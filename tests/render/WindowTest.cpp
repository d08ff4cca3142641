// Draws into a real window (under Xvfb with Mesa's software renderer when
// there is no screen); skipped where no display can be had.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/app/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

// Every test starts from the test preset, both for the fixture's runtime and for whatever that
// runtime hands to the window.
RuntimeOptions Options() {
  RuntimeOptions o = eng::RuntimeOptions::ForTests();
  return o;
}

struct Rgb {
  int r, g, b;
};

// Each test gets its own runtime and window. Members are destroyed in reverse order, so the window
// goes before the runtime whose world, input and UI it was built from; keep rt declared first.
struct RenderFixture : ::testing::Test {
  Runtime rt{Options()};
  std::unique_ptr<Window> window;

  // A skip or a failed assertion in here keeps the test body from running, but TearDown still
  // runs. That is why window can be null there.
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    ASSERT_EQ(rt.Start(error), 0) << error;
    window = std::make_unique<Window>(rt.world(), rt.input(), rt.ui());
    WindowOptions wo;
    wo.width = 640;
    wo.height = 360;
    wo.vsync = false;
    // At and LastFrame read pixels back from the kept frame, so the tests that sample colours
    // depend on this.
    wo.keepFrames = true;
    if (!window->Open(wo, error)) GTEST_SKIP() << error;
    // The world is handed a bare pointer while the fixture keeps ownership. From here on, each
    // world frame also runs the window.
    rt.world().AddSystem(window.get());
    rt.world().NewScene("render");
  }
  // The window must leave the world before the unique_ptr frees it, or the world would be left
  // with a dangling pointer. After an early skip there is no window to remove.
  void TearDown() override {
    if (window) rt.world().RemoveSystem(window.get());
  }
  // Runs n steps of a fixed 1/60 s, so what the tests see does not depend on how fast the machine
  // is.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.world().Frame(1.0 / 60);
  }
  // Reads one pixel of the latest kept frame, with y counted down from the top row. A pixel takes
  // four bytes and the fourth is dropped: at 640 wide, (10, 2) starts at byte (2 * 640 + 10) * 4 =
  // 5160. There is no range check, so x and y must lie inside the window.
  Rgb At(int x, int y) {
    auto px = window->LastFrame();
    glm::ivec2 s = window->Size();
    std::size_t i = (std::size_t(y) * std::size_t(s.x) + std::size_t(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  // The opaque blue background is what many tests check against: blue 255 with red 0 means nothing
  // was drawn at that pixel. The returned object lets a test turn the camera or change that
  // colour.
  GameObject& CameraAt(glm::vec3 pos) {
    auto& cam = rt.world().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().localPosition = pos;
    cam.AddComponent<Camera>().backgroundColor = {0, 0, 1, 1};
    return cam;
  }
  // Makes the canvas root that UI objects are parented to. The pixel checks below expect canvas
  // units to scale with window height over 720, so at 360 high one unit is half a pixel.
  GameObject& Hud() {
    auto& c = rt.world().CreateObject("Hud");
    c.AddComponent<Canvas>();
    c.AddComponent<RectTransform>();
    return c;
  }
};

}  // namespace

// Samples three places: the top right corner and a point right of centre for the background, and a
// point on the cube left of centre.
TEST_F(RenderFixture, SceneShowsItsObjectsInTheirColoursOverTheBackground) {
  CameraAt({0, 0, -5});
  auto& cube = rt.world().CreateObject("Crate");
  cube.AddComponent<MeshRenderer>().color = {1, 0, 0, 1};
  cube.transform().localPosition = {-1.5f, 0, 0};  // left of the view centre: x right
  auto& light = rt.world().CreateObject("Sun");
  light.AddComponent<Light>().ambientColor = {1, 1, 1, 1};  // full ambient: the material's own colour
  Frames(2);
  glm::ivec2 s = window->Size();
  Rgb bg = At(s.x - 5, 5);
  EXPECT_EQ(bg.b, 255);
  EXPECT_EQ(bg.r, 0);
  // The cube stands left of centre; the right side shows background.
  Rgb left = At(s.x / 2 - int(0.3f * s.x * 1.5f / 5.f * 1.2f), s.y / 2);
  // At 640 x 360 the left sample lies 69 pixels left of centre, at x 251. The wide margins ask for
  // a clearly red pixel and not an exact shade.
  EXPECT_GT(left.r, 200) << left.r << "," << left.g << "," << left.b;
  // Low blue shows that the cube replaced the background there and was not blended with it.
  EXPECT_LT(left.b, 50);
  Rgb right = At(s.x / 2 + s.x / 5, s.y / 2);
  EXPECT_EQ(right.b, 255);
}

// A model made in code: one white unit quad facing -z, standing on the origin.
std::unique_ptr<Model> Panel(const std::string& name) {
  auto m = std::make_unique<Model>();
  m->name = name;
  m->materials.push_back({});
  // The reference stays good because no second part is added, which could move the first.
  ModelPart& p = m->parts.emplace_back();
  for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0), glm::vec3(0, 1, 0)})
    p.vertices.push_back({at, {0, 0, -1}, {0, 0}, {255, 255, 255, 255}});
  // Both triangles run clockwise as seen from -z with x to the right: (0,0), (1,1), (1,0) and then
  // (0,0), (0,1), (1,1). The winding agrees with the -z normals; turning the order round would
  // make the two disagree.
  p.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

TEST_F(RenderFixture, ModelsShowMaterialPictureAndVertexColourTheSameStaticOrNot) {
  std::string err;
  auto owned = Model::LoadFile(std::string(BURROW_FIXTURES) + "/models/two-looks.glb", err);
  ASSERT_TRUE(owned) << err;
  Model& model = static_cast<Model&>(*owned);
  // Run after the first drawing and again after the graphics reload, so both must give the same
  // pixels.
  auto expectDrawn = [&] {
    glm::ivec2 s = window->Size();
    // Left of centre the red material (x is to the right), right of it the
    // green picture times the vertex colours' grey.
    Rgb red = At(s.x / 2 - s.x / 10, s.y / 2), green = At(s.x / 2 + s.x / 10, s.y / 2);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g + red.b, 0);
    EXPECT_NEAR(green.g, 156, 2);
    EXPECT_EQ(green.r + green.b, 0);
    // A row near the top must still be black, which shows that the model does not simply cover the
    // whole screen.
    Rgb above = At(s.x / 2, s.y / 20);
    EXPECT_EQ(above.r + above.g + above.b, 0);
  };
  // The decoded copy goes once the GPU holds it; each way of meeting the
  // model again reads it back: another scene, a lost context, a hidden
  // object shown later beside a fold of the same model.
  struct Case {
    const char* what;
    bool isStatic, shownLater;
  };
  // The three cases share one model object. The first leaves it without its decoded geometry, so
  // the later ones start from a model that has to be read back.
  for (Case c : {Case{"moving", false, false}, Case{"static", true, false}, Case{"shown later", false, true}}) {
    SCOPED_TRACE(c.what);
    rt.world().NewScene(c.what);
    // A black background lets the checks demand a sum of exactly zero in the channels that should
    // be empty.
    CameraAt({0, 1.5f, -2.5f}).GetComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    auto& sun = rt.world().CreateObject("Sun").AddComponent<Light>();
    sun.intensity = 0;
    sun.ambientColor = {1, 1, 1, 1};  // the colours as they are
    auto& sign = rt.world().CreateObject("Sign");
    auto& r = sign.AddComponent<ModelRenderer>();
    r.model = Ref<Model>(&model);
    r.isStatic = c.isStatic;
    if (c.shownLater) {
      auto& behind = rt.world().CreateObject("Behind");  // folded, out of sight
      // The camera stands at z -2.5 and looks towards +z, so z -10 is behind it. The object takes
      // part in the fold without touching the sampled pixels.
      behind.transform().localPosition = {0, 0, -10};
      auto& folded = behind.AddComponent<ModelRenderer>();
      folded.model = Ref<Model>(&model);
      folded.isStatic = true;
      // Hidden before the first frame, so the folded copy uses the model first and its geometry is
      // already gone when the sign is shown.
      sign.SetActive(false);
      Frames(2);
      EXPECT_FALSE(model.HasGeometry());
      sign.SetActive(true);
    }
    Frames(2);
    expectDrawn();
    EXPECT_FALSE(model.HasGeometry());
    // Stands for the lost context: what the GPU held must be built again from a model whose
    // decoded copy was just checked to be gone.
    window->ReloadGraphics();
    Frames(2);
    expectDrawn();
  }
}

TEST_F(RenderFixture, StaticModelsOfOneLookFoldIntoOneDrawAndGoWithTheirScene) {
  // Owns the models of both builds until the test ends, past the scenes that refer to them.
  // Growing the vector moves the pointers and not the models, so the addresses given to the
  // renderers stay good.
  std::vector<std::unique_ptr<Model>> models;
  // Builds the same room twice, differing only in isStatic, so the draw counts and the centre
  // pixel can be compared directly.
  auto build = [&](bool isStatic) {
    rt.world().NewScene("room");
    CameraAt({0, 0.5f, -4});
    for (int i = 0; i < 8; ++i) {
      models.push_back(Panel("panel" + std::to_string(i)));
      auto& o = rt.world().CreateObject("Panel");
      // Panels step right by 0.4 and back by 1, overlapping on screen. The centre pixel looks
      // along x 0, y 0.5 and meets panel 3 first, which spans x -0.8 to 0.2 at z 3; a fold that
      // lost the depth order could show another one.
      o.transform().localPosition = {float(i) * 0.4f - 2.f, 0, float(i)};
      auto& r = o.AddComponent<ModelRenderer>();
      r.model = Ref<Model>(models.back().get());
      r.isStatic = isStatic;
    }
    Frames(2);
  };
  window->SetRenderScale(1);
  build(false);
  EXPECT_EQ(window->Timings().sceneDraws, 8);  // eight models: eight draws
  Rgb moving = At(window->Size().x / 2, window->Size().y / 2);
  build(true);
  // Eight separate models with equal materials must now go out as a single draw.
  EXPECT_EQ(window->Timings().sceneDraws, 1);
  Rgb folded = At(window->Size().x / 2, window->Size().y / 2);
  EXPECT_EQ(folded.r, moving.r);
  EXPECT_EQ(folded.b, moving.b);
  // The new scene holds a camera and no models, so a count above zero would mean that the fold
  // outlived its scene.
  rt.world().NewScene("empty");
  CameraAt({0, 0.5f, -4});
  Frames(2);
  EXPECT_EQ(window->Timings().sceneDraws, 0);
}

TEST_F(RenderFixture, AmbientComesFromTheSkyAboveAndTheGroundBelow) {
  // From (0, 3, -3), tilted down by 45 degrees, the view axis runs through the cube's top front
  // edge. The screen centre is therefore the border between the two faces, and samples 30 pixels
  // above and below it (at 360 high) land on one face each.
  CameraAt({0, 3, -3}).transform().SetEulerAngles({45, 0, 0});  // looking down on the top and the front
  rt.world().CreateObject("Crate").AddComponent<MeshRenderer>().color = {1, 1, 1, 1};
  auto& l = rt.world().CreateObject("Sun").AddComponent<Light>();
  // No direct light, so the colours checked come from the ambient part alone.
  l.intensity = 0;
  l.skyColor = {1, 0, 0, 1};
  l.groundColor = {0, 0, 1, 1};
  Frames(2);
  glm::ivec2 s = window->Size();
  Rgb top = At(s.x / 2, s.y / 2 - s.y / 12), front = At(s.x / 2, s.y / 2 + s.y / 12);
  EXPECT_EQ(top.r, 255);
  EXPECT_EQ(top.b, 0);
  // Half of 255 is 127.5, so a difference of 1 is allowed for rounding.
  EXPECT_NEAR(front.r, 128, 1);  // a side face: half of each
  EXPECT_NEAR(front.b, 128, 1);
}

TEST_F(RenderFixture, LitFaceTowardsTheLightIsBrighterThanAFaceAway) {
  CameraAt({0, 0, -5});
  auto& cube = rt.world().CreateObject("Crate");
  cube.AddComponent<MeshRenderer>().color = {1, 1, 1, 1};
  // The turn puts a vertical edge in the middle of the screen; at 640 wide the samples lie 21
  // pixels to either side of it.
  cube.transform().SetEulerAngles({0, 45, 0});  // two faces seen, left and right
  auto& sun = rt.world().CreateObject("Sun");
  auto& l = sun.AddComponent<Light>();
  l.ambientColor = {0.1f, 0.1f, 0.1f, 1};
  sun.transform().SetEulerAngles({0, 90, 0});  // shines along +x: lights the face that looks to -x
  Frames(2);
  glm::ivec2 s = window->Size();
  Rgb leftFace = At(s.x / 2 - s.x / 30, s.y / 2);
  Rgb rightFace = At(s.x / 2 + s.x / 30, s.y / 2);
  // The light meets the left face at 45 degrees while the right face is turned away from it and
  // keeps just the ambient 0.1. The gap of 60 tells them apart without fixing an exact shade.
  EXPECT_GT(leftFace.r, rightFace.r + 60) << leftFace.r << " vs " << rightFace.r;
}

TEST_F(RenderFixture, ObjectsSharingAMeshKeepTheirOwnColourPictureAndDepth) {
  CameraAt({0, 0, -5});
  // Owned by the test: the table and the renderer are given its bare address, so it has to live
  // until the last frame is drawn.
  auto green = Picture::Solid("green", 0x00ff00ffu);
  struct Crate {
    glm::vec3 at;
    glm::vec4 color;
    const Picture* picture;
  };
  // The far crate comes first in the scene yet stays hidden behind the centre one.
  const Crate crates[] = {{{0, 0, 6}, {1, 0, 1, 1}, nullptr},
                          {{-1.5f, 0, 0}, {1, 0, 0, 1}, nullptr},
                          {{0, 0, 0}, {1, 1, 1, 1}, green.get()},
                          {{1.5f, 0, 0}, {1, 1, 0, 1}, nullptr}};
  // The magenta crate at z 6 is straight behind the green one. If draw order won over depth, red
  // and blue would show up in the centre sample.
  for (const Crate& c : crates) {
    auto& o = rt.world().CreateObject("Crate");
    auto& r = o.AddComponent<MeshRenderer>();
    r.color = c.color;
    // The table is const but Ref takes a non-const pointer, hence the cast. A null picture leaves
    // a crate with its plain colour.
    r.picture = Ref<Picture>(const_cast<Picture*>(c.picture));
    o.transform().localPosition = c.at;
  }
  auto& sun = rt.world().CreateObject("Sun");
  auto& l = sun.AddComponent<Light>();
  l.ambientColor = {1, 1, 1, 1};
  l.intensity = 0;
  Frames(2);
  glm::ivec2 s = window->Size();
  // Half the height covers 5 * tan(30°) = 2.89 m at that distance, so at 360 high 1.5 m is 180 *
  // 1.5 / 2.89, cut to 93 pixels. The samples fall at x 227, 320 and 413.
  int step = int(float(s.y) / 2.f * 1.5f / (5.f * 0.57735f));  // 1.5 m across at 5 m under a 60 degree view
  struct Spot {
    int x;
    Rgb want;
  };
  for (const Spot& p :
       {Spot{s.x / 2 - step, {255, 0, 0}}, Spot{s.x / 2, {0, 255, 0}}, Spot{s.x / 2 + step, {255, 255, 0}}}) {
    Rgb got = At(p.x, s.y / 2);
    EXPECT_NEAR(got.r, p.want.r, 8) << "at x " << p.x;
    EXPECT_NEAR(got.g, p.want.g, 8) << "at x " << p.x;
    EXPECT_NEAR(got.b, p.want.b, 8) << "at x " << p.x;
  }
}

TEST_F(RenderFixture, FogFollowsViewDistanceAcrossOneLongFace) {
  // One floor face from the camera's feet to 100 m: the fog must start and end
  // at its distances, not spread over the face between its corners.
  auto& cam = CameraAt({0, 1, 0});
  cam.GetComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
  auto& floor = rt.world().CreateObject("Floor");
  floor.AddComponent<MeshRenderer>().mesh = "plane";
  floor.GetComponent<MeshRenderer>()->color = {1, 0, 0, 1};
  // Centred at 50 and stretched ten times in depth, the plane reaches from z 0 to z 100.
  floor.transform().localPosition = {0, 0, 50};
  floor.transform().localScale = {1, 1, 10};
  auto& sun = rt.world().CreateObject("Sun");
  auto& l = sun.AddComponent<Light>();
  l.ambientColor = {1, 1, 1, 1};
  l.intensity = 0;
  l.fogColor = {0, 1, 0, 1};
  // The two samples lie well outside this band, at about 1.8 m and 17 m, so one must be pure floor
  // red and the other pure fog green. Fog worked out at the corners and blended between them would
  // miss both.
  l.fogStart = 3;
  l.fogEnd = 6;
  Frames(2);
  glm::ivec2 s = window->Size();
  Rgb nearFloor = At(s.x / 2, s.y - 2);                    // about 1.8 m away: clear
  Rgb farFloor = At(s.x / 2, s.y / 2 + s.y / 2 / 10 + 2);  // about 17 m away: all fog
  EXPECT_GT(nearFloor.r, 240) << nearFloor.r << "," << nearFloor.g;
  EXPECT_LT(nearFloor.g, 15);
  EXPECT_LT(farFloor.r, 15) << farFloor.r << "," << farFloor.g;
  EXPECT_GT(farFloor.g, 240);
}

TEST_F(RenderFixture, ButtonDrawnWhereItsRectSaysAndARealClickThereCallsIt) {
  CameraAt({0, 0, -5});
  auto& hud = Hud();
  auto& b = rt.world().CreateObject("Pick");
  b.transform().SetParent(&hud.transform());
  auto& rect = b.AddComponent<RectTransform>();
  // Anchor and pivot are both the bottom right corner, so the offset is measured inwards from
  // there: 40 units left and 40 up.
  rect.anchorMin = rect.anchorMax = {1, 0};
  rect.pivot = {1, 0};
  rect.anchoredPosition = {-40, 40};
  rect.sizeDelta = {200, 120};
  b.AddComponent<Image>().color = {0, 1, 0, 1};
  auto& button = b.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  Frames(2);

  // At 360 high the 200 x 120 rect becomes 100 x 60 pixels, with its right edge at 640 - 20 = 620.
  // The pixel rect counts y downwards as At does, so its centre can be used for sampling as it is.
  Rect px = rt.ui().PixelRect(b);
  glm::ivec2 s = window->Size();
  EXPECT_NEAR(px.x + px.w, s.x - 40.f * s.y / 720.f, 1.f);
  Rgb inside = At(int(px.Center().x), int(px.Center().y));
  EXPECT_EQ(inside.g, 255);
  EXPECT_EQ(inside.r, 0);
  // Four pixels left of the edge the blue background must show, with no green in it.
  Rgb outside = At(int(px.x) - 4, int(px.Center().y));
  EXPECT_EQ(outside.g, 0);

  // Mouse events as SDL delivers them, in window points.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = int(px.Center().x);
  e.button.y = int(px.Center().y);
  // The event waits in SDL's queue until the next frame takes it, so a frame has to run before the
  // button's state is checked.
  SDL_PushEvent(&e);
  Frames(1);
  EXPECT_TRUE(button.IsPressed());
  Rgb pressed = At(int(px.Center().x), int(px.Center().y));
  EXPECT_LT(pressed.g, 255);  // the pressed look
  // The same event is used again, which keeps the position: press and release both land on the
  // button, and together they count as one click.
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RenderFixture, TextIsDrawnInItsColourInsideItsRect) {
  auto& hud = Hud();
  auto& label = rt.world().CreateObject("Day");
  label.transform().SetParent(&hud.transform());
  auto& rect = label.AddComponent<RectTransform>();
  rect.sizeDelta = {600, 200};
  auto& text = label.AddComponent<Text>();
  // The dash and the accented letters take more than one byte in UTF-8, so the text is not plain
  // ASCII.
  text.text = "Day: 12 — été";
  text.fontSize = 96;
  text.color = {1, 1, 0, 1};
  Frames(2);
  Rect px = rt.ui().PixelRect(label);
  // Fetched once for the whole scan; going through At would ask for the frame again at every
  // pixel.
  auto frame = window->LastFrame();
  glm::ivec2 s = window->Size();
  int yellow = 0, yellowOutside = 0;
  for (int y = 0; y < s.y; ++y)
    for (int x = 0; x < s.x; ++x) {
      std::size_t i = (std::size_t(y) * std::size_t(s.x) + std::size_t(x)) * 4;
      // Counts pixels close to full yellow. Soft glyph edges that blend into the background fall
      // below the limits and are left out of both counts.
      bool isYellow = frame[i] > 200 && frame[i + 1] > 200 && frame[i + 2] < 60;
      if (!isYellow) continue;
      if (px.Contains({float(x), float(y)}))
        ++yellow;
      else
        ++yellowOutside;
    }
  // Enough pixels to show real glyphs and not a few specks, without depending on the exact shapes
  // of the font.
  EXPECT_GT(yellow, 500);
  EXPECT_EQ(yellowOutside, 0);
}

TEST_F(RenderFixture, ResizingTheWindowKeepsTheUiAnchored) {
  auto& hud = Hud();
  auto& corner = rt.world().CreateObject("Pause");
  corner.transform().SetParent(&hud.transform());
  auto& rect = corner.AddComponent<RectTransform>();
  // The top right corner: UI anchors count y upwards, while At counts it downwards, so the image
  // is looked for near row 3.
  rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
  rect.sizeDelta = {100, 100};
  corner.AddComponent<Image>().color = {1, 0, 1, 1};
  // One change of width alone and one change of both, so a size kept from before the resize would
  // show.
  for (glm::ivec2 size : {glm::ivec2(640, 360), glm::ivec2(800, 360), glm::ivec2(480, 480)}) {
    window->Resize(size.x, size.y);
    Frames(2);
    glm::ivec2 s = window->Size();
    EXPECT_EQ(rt.ui().ScreenSize(), s);
    Rgb c = At(s.x - 3, 3);
    EXPECT_EQ(c.r, 255) << s.x << "x" << s.y;
    EXPECT_EQ(c.b, 255) << s.x << "x" << s.y;
    // The side follows the height and not the width: 50 pixels at 360 high, whether 640 or 800
    // wide, and 66 at 480. Four pixels beyond it there must be no red.
    int side = int(100.f * float(s.y) / 720.f);
    Rgb beyond = At(s.x - side - 4, 3);
    EXPECT_EQ(beyond.r, 0) << s.x << "x" << s.y;
  }
}

TEST_F(RenderFixture, F12WritesTheFrameOnScreenNotTheFirstOne) {
  // The process id keeps test runs going on at the same time out of each other's folder, which
  // matters for the file count below.
  auto dir = std::filesystem::temp_directory_path() / ("burrow-f12-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir);  // without a data folder the shot lands here
  // A window as the game opens it: frames are not kept for reading back.
  rt.world().RemoveSystem(window.get());
  // The old window is gone before the new one opens, and it left the world first, as in TearDown.
  window.reset();
  window = std::make_unique<Window>(rt.world(), rt.input(), rt.ui());
  WindowOptions wo;
  wo.width = 64;
  wo.height = 64;
  wo.vsync = false;
  std::string error;
  ASSERT_TRUE(window->Open(wo, error)) << error;
  rt.world().AddSystem(window.get());
  auto& cam = CameraAt({0, 0, -5});
  // These frames are blue. The camera turns red before the key press, so a shot of an earlier
  // frame would give itself away by its colour.
  Frames(2);
  cam.GetComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&e);
  Frames(2);
  // Goes back before the checks, so a failed one does not leave the process in the temporary
  // folder.
  std::filesystem::current_path(home);
  std::vector<std::filesystem::path> shots;
  for (auto& f : std::filesystem::directory_iterator(dir)) shots.push_back(f.path());
  // One key press must leave exactly one file, although two frames ran after it.
  ASSERT_EQ(shots.size(), 1u);
  int w = 0, h = 0, n = 0;
  // Asking for 3 channels fixes the layout whatever the file holds: px[0] is the red and px[2] the
  // blue of the top left pixel.
  unsigned char* px = stbi_load(shots[0].c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(int(px[0]), 255);
  EXPECT_EQ(int(px[2]), 0);
  stbi_image_free(px);
  std::filesystem::remove_all(dir);
}

TEST_F(RenderFixture, SceneDrawnSmallerStillFillsTheScreenAndTheUiKeepsEveryPixel) {
  window->SetRenderScale(0.5f);
  CameraAt({0, 0, -5});
  auto& cube = rt.world().CreateObject("Crate");
  cube.AddComponent<MeshRenderer>().color = {1, 0, 0, 1};
  rt.world().CreateObject("Sun").AddComponent<Light>().ambientColor = {1, 1, 1, 1};
  auto& hud = Hud();
  auto& b = rt.world().CreateObject("Panel");
  b.transform().SetParent(&hud.transform());
  auto& rect = b.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {1, 0};
  // The odd sizes are chosen for the edge: at 640 x 360 the left side falls at 640 - 20.5 - 100.5
  // = 519. An odd pixel has no matching border in a picture of half the width, so a panel drawn
  // small and scaled up would smear there.
  rect.anchoredPosition = {-41, 43};
  rect.sizeDelta = {201, 119};
  b.AddComponent<Image>().color = {0, 1, 0, 1};
  Frames(2);
  EXPECT_FLOAT_EQ(window->SceneScale(), 0.5f);
  glm::ivec2 s = window->Size();
  // Scaled up over the whole screen, not left in a corner of it.
  for (glm::ivec2 p : {glm::ivec2(2, 2), glm::ivec2(s.x - 3, 2), glm::ivec2(2, s.y - 3)}) {
    Rgb c = At(p.x, p.y);
    EXPECT_EQ(c.b, 255) << p.x << "," << p.y;
    EXPECT_EQ(c.r, 0) << p.x << "," << p.y;
  }
  Rgb centre = At(s.x / 2, s.y / 2);
  EXPECT_GT(centre.r, 240);
  EXPECT_LT(centre.b, 15);
  // A scaled-up panel would blur its edges into the background; drawn at
  // every pixel, each side of an edge has its own colour exactly.
  Rect px = rt.ui().PixelRect(b);
  // The first whole pixel inside the panel; the one before it must be pure background.
  int x0 = int(std::ceil(px.x)), y = int(px.Center().y);
  Rgb inside = At(x0, y), outside = At(x0 - 1, y);
  EXPECT_EQ(inside.g, 255) << "at x " << x0;
  EXPECT_EQ(inside.b, 0) << "at x " << x0;
  EXPECT_EQ(outside.g, 0) << "at x " << x0 - 1;
  EXPECT_EQ(outside.b, 255) << "at x " << x0 - 1;
}

TEST_F(RenderFixture, OverdrawViewCountsEveryShadedFragmentOfSceneAndUi) {
  window->SetOverdrawView(true);
  CameraAt({0, 0, -5});
  // The wall is created first and stands behind the crate: drawn front to
  // back, the crate's pixels are shaded once, not twice.
  auto& wall = rt.world().CreateObject("Wall");
  wall.AddComponent<MeshRenderer>();
  wall.transform().localPosition = {0, 0, 5};
  wall.transform().localScale = {30, 8, 1};  // across the whole width, not the whole height
  auto& crate = rt.world().CreateObject("Crate");
  crate.AddComponent<MeshRenderer>();
  auto& hud = Hud();
  auto& veil = rt.world().CreateObject("Veil");  // see-through, but every pixel of it is still drawn
  veil.transform().SetParent(&hud.transform());
  auto& rect = veil.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
  rect.sizeDelta = {240, 240};
  veil.AddComponent<Image>().color = {1, 1, 1, 0.1f};
  Frames(2);
  glm::ivec2 s = window->Size();
  // The view gives each count its own colour: twice is not double the values of once. Black means
  // that nothing was shaded, so clearing the background does not count.
  const Rgb none{0, 0, 0}, once{26, 51, 230}, twice{26, 204, 51};
  struct Spot {
    const char* what;
    glm::ivec2 at;
    Rgb want;
  };
  // At 360 high the veil is 120 pixels square in the top left corner. It covers (64, 90), where
  // the wall lies behind it, and (3, 3), which is above the wall.
  const Spot spots[] = {{"nothing", {s.x - 3, s.y - 3}, none},
                        {"the crate in front of the wall", {s.x / 2, s.y / 2}, once},
                        {"the wall", {s.x / 2 + s.x / 8, s.y / 2}, once},
                        {"the veil over the wall", {s.x / 10, s.y / 4}, twice},
                        {"the veil alone", {3, 3}, once}};
  for (const Spot& p : spots) {
    Rgb got = At(p.at.x, p.at.y);
    EXPECT_NEAR(got.r, p.want.r, 3) << p.what;
    EXPECT_NEAR(got.g, p.want.g, 3) << p.what;
    EXPECT_NEAR(got.b, p.want.b, 3) << p.what;
  }
  window->SetOverdrawView(false);
  Frames(1);
  EXPECT_EQ(At(s.x - 3, s.y - 3).b, 255);  // back to the picture
}

TEST_F(RenderFixture, GpuTimesOfBothPassesComeBackWithinAFewFrames) {
  if (window->IsGles()) GTEST_SKIP() << "GLES timer queries are an extension";
  CameraAt({0, 0, -5});
  // Both passes need something to draw, or their times could not be expected above zero: the crate
  // serves the scene and the panel the UI.
  rt.world().CreateObject("Crate").AddComponent<MeshRenderer>();
  auto& hud = Hud();
  auto& panel = rt.world().CreateObject("Panel");
  panel.transform().SetParent(&hud.transform());
  panel.AddComponent<RectTransform>().sizeDelta = {300, 100};
  panel.AddComponent<Image>();
  EXPECT_FALSE(window->GpuTimes().valid);  // nothing measured yet
  // Results arrive some frames after the drawing they measure. The limit of 100 makes a result
  // that does not come a failed test and not an endless loop.
  for (int i = 0; i < 100 && !window->GpuTimes().valid; ++i) Frames(1);
  GpuPassTimes t = window->GpuTimes();
  ASSERT_TRUE(t.valid);
  EXPECT_GT(t.sceneMs, 0);
  EXPECT_GT(t.uiMs, 0);
}
