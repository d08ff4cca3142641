// Every scene and panel at the phone and desktop shapes players have: each
// shown button and text lies on the screen and inside the safe margin, no two
// shown buttons overlap, touch targets and text are big enough for a thumb and
// an eye. A phone's shorter side counts as 360 dp, a desktop pixel as one dp
// (96 dpi). With a display (Xvfb under ctest) each case also leaves a
// screenshot in layout-shots/ beside the test program for a person to look at.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/AdOverlay.h"
#include "engine/app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/JoystickWidget.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/SettingsPanel.h"
#include "game/gathering/GameCanvas.h"
#include "game/gathering/ShelterCollider.h"
#include "game/services/AdsManager.h"
#include "game/shelter/QuestManager.h"

namespace {

namespace fs = std::filesystem;
using eng::Rect;

struct Screen {
  int w, h;
  bool phone;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
  /// Pixels per density-independent pixel.
  float Dp() const { return phone ? float(std::min(w, h)) / 360.f : 1.f; }
  /// Clear of status bars, cutouts and rounded corners where the platform gives no insets.
  float Margin() const { return (phone ? 24.f : 8.f) * Dp(); }
};

const Screen kScreens[] = {{720, 1600, true},  {1080, 2400, true},  {1600, 720, true},  {2400, 1080, true},
                           {1280, 720, false}, {1920, 1080, false}, {3440, 1440, false}};

constexpr float kTouchDp = 48.f;
constexpr float kTextDp = 12.f;
constexpr float kSlack = 0.5f;  // half a pixel of rounding

struct View {
  const char* name;
  std::string scene;  // build index or name
  std::function<void(eng::Runtime&)> open;
  bool banner;                            // the scene shows the bottom banner, measured with it
  std::string via = {};                   // a scene played first, whose banner stays up in this one
  std::vector<std::string> centred = {};  // elements that stand on the screen's middle
  bool aims = false;  // first person: a crosshair marks the centre of the view, where picks and shots go
};

game::QuestManager& Quest() { return *eng::FindObjectOfType<game::QuestManager>(); }

// Inside the hatch's zone: what the zone shows and hides when the player walks in.
void InTheZone(eng::Runtime&) {
  auto& zone = *eng::FindObjectOfType<game::ShelterCollider>();
  zone._buttonPick->SetActive(false);
  zone._buttonPutInShelter->SetActive(true);
  zone._buttonJumpInShelter->SetActive(true);
}

void TimeOut(eng::Runtime& rt) {
  eng::FindObjectOfType<game::GameCanvas>()->timeLeft = 0.f;
  for (int i = 0; i < 2; ++i) rt.Frame();
}

const std::vector<View>& Views() {
  static const std::vector<View> views = {
      {"menu", "0", [](eng::Runtime&) {}, true},
      {"modes", "0", [](eng::Runtime&) { eng::FindObjectOfType<game::GameManager>()->ButtonModes(); }, true},
      {"settings", "0", [](eng::Runtime&) { eng::FindObjectOfType<game::SettingsPanel>(true)->Open(); }, true},
      {"privacy", "0",
       [](eng::Runtime&) {
         auto& panel = *eng::FindObjectOfType<game::SettingsPanel>(true);
         panel.Open();
         panel.OpenPrivacyChoices();
       },
       true},
      {"house", "1", [](eng::Runtime&) {}, false, {}, {}, true},
      {"zone", "1", InTheZone, false},
      {"timeout", "1", TimeOut, true, {}, {"Canvas/PanelGameOver/Title", "Canvas/PanelGameOver/ButtonRevive"}},
      {"shelter", "2", [](eng::Runtime&) {}, true},
      {"gameover",
       "2",
       [](eng::Runtime&) {
         for (int day = 0; day < 4; ++day) Quest().NextDay();  // no water: all four die
       },
       true,
       {},
       {"Canvas/PanelGameOver/Title", "Canvas/PanelGameOver/TextGameOverReason", "Canvas/PanelGameOver/ButtonMenu"}},
      // Reached from the shelter, whose banner nothing hides.
      {"shooter", "3_Shooter", [](eng::Runtime&) {}, true, "2", {}, true},
  };
  return views;
}

// Buttons whose press ends the run at once: a miss meant for a neighbour must not land on them.
bool EndsTheRun(const eng::Button& b) { return b.virtualButton == "EnterShelter"; }

// How far apart two rects stand, in pixels (0 when they touch or overlap).
float Gap(const Rect& a, const Rect& b) {
  float dx = std::max({0.f, a.x - (b.x + b.w), b.x - (a.x + a.w)});
  float dy = std::max({0.f, a.y - (b.y + b.h), b.y - (a.y + a.h)});
  return std::hypot(dx, dy);
}

bool Overlap(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

std::string Str(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
  return s.str();
}

class ScreenFitTest : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  const View& view() const { return Views()[std::get<0>(GetParam())]; }
  const Screen& screen() const { return kScreens[std::get<1>(GetParam())]; }
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("burrow-layout-" + std::to_string(::getpid()) + "-" + std::to_string(std::get<0>(GetParam())) + "-" +
                  std::to_string(std::get<1>(GetParam())));
  std::unique_ptr<eng::Runtime> rt;
  bool windowed = false;

  void SetUp() override {
    game::RegisterGameComponents();
    fs::remove_all(dir);
    fs::create_directories(dir);
    windowed = std::getenv("DISPLAY") != nullptr;
    // The window opens at the size the settings file asks for.
    std::ofstream(dir / "settings.json") << "{\"windowWidth\": " << screen().w << ", \"windowHeight\": " << screen().h
                                         << ", \"vsync\": false}\n";
    eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
    o.contentDir = BURROW_SOURCE_DIR;
    o.dataDir = dir.string();
    o.headless = !windowed;
    rt = std::make_unique<eng::Runtime>(o);
    std::string err;
    int code = rt->Start(err);
    if (code == 3) {  // a display that cannot give a GL window: measure headless
      rt.reset();
      windowed = false;
      o.headless = true;
      rt = std::make_unique<eng::Runtime>(o);
      code = rt->Start(err);
    }
    ASSERT_EQ(code, 0) << err;
    if (windowed && rt->window()->Size() != glm::ivec2(screen().w, screen().h))
      rt->window()->Resize(screen().w, screen().h);
    rt->ui().SetScreenSize(screen().w, screen().h);
  }
  void TearDown() override {
    rt.reset();
    fs::remove_all(dir);
  }

  void LoadScene(const std::string& s) {
    eng::SceneKey key =
        std::isdigit(static_cast<unsigned char>(s[0])) ? eng::SceneKey::Index(std::stoi(s)) : eng::SceneKey::Name(s);
    std::string err;
    ASSERT_TRUE(rt->LoadFirstScene(key, err)) << err;
    rt->Frame();
  }
  // The scene asks for its banner before the ad service has started, as a first scene does; once the
  // service has its banner, ask again, as the next visit would. Wait on the service, not on a clock
  // (a window's service answers from its own thread).
  void ShowBanner() {
    for (int i = 0; i < 6000 && !rt->ads().Status().bannerExists; ++i) rt->Frame();
    game::AdsManager::instance->ShowBanner();
    for (int i = 0; i < 6000 && !rt->ads().Status().bannerVisible; ++i) rt->Frame();
  }
  void Load() {
    if (!view().via.empty()) {
      ASSERT_NO_FATAL_FAILURE(LoadScene(view().via));
      ShowBanner();
    }
    ASSERT_NO_FATAL_FAILURE(LoadScene(view().scene));
    view().open(*rt);
    if (view().banner && view().via.empty()) ShowBanner();
    ASSERT_EQ(rt->ads().Status().bannerVisible, view().banner);
    for (int i = 0; i < 4; ++i) rt->Frame();
  }
};

TEST_P(ScreenFitTest, EverythingShownFitsAndCanBeTouchedAndRead) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const Screen& s = screen();
  ASSERT_EQ(rt->ui().ScreenSize(), glm::ivec2(s.w, s.h));
  const float m = s.Margin(), dp = s.Dp();
  const Rect safe{m, m, float(s.w) - 2 * m, float(s.h) - 2 * m};
  auto inside = [&](const Rect& r) {
    return r.x >= safe.x - kSlack && r.y >= safe.y - kSlack && r.x + r.w <= safe.x + safe.w + kSlack &&
           r.y + r.h <= safe.y + safe.h + kSlack;
  };
  struct Shown {
    std::string path;
    Rect r;
  };
  // The banner's band: it takes no touches, but a control under it cannot be seen.
  const float canvasUnit = float(std::min(s.w, s.h)) / 720.f;
  const Rect banner{0.f, float(s.h) - (eng::AdOverlay::kBannerMargin + eng::AdOverlay::kBannerHeight) * canvasUnit,
                    float(s.w), eng::AdOverlay::kBannerHeight * canvasUnit};
  std::vector<Shown> buttons, labels, runEnders;
  int texts = 0;
  rt->ui().ForEachElement([&](eng::GameObject& o, const eng::Canvas&) {
    Rect r = rt->ui().PixelRect(o);
    std::string path = o.Path();
    auto* button = o.GetComponent<eng::Button>();
    if (button || o.GetComponent<eng::JoystickWidget>()) {
      EXPECT_TRUE(inside(r)) << path << " " << Str(r) << " leaves the safe area " << Str(safe);
      EXPECT_GE(std::min(r.w, r.h), kTouchDp * dp - kSlack) << path << " " << Str(r) << " is under 48 dp";
      // What a player can press: the control itself is topmost at its centre.
      eng::Component* hit = rt->ui().HitTest(r.Center()).control;
      bool pressable = hit && (hit == button || hit == o.GetComponent<eng::JoystickWidget>());
      if (view().banner && pressable) {
        EXPECT_FALSE(Overlap(r, banner)) << path << " " << Str(r) << " lies under the banner";
      }
      if (button && pressable) {
        buttons.push_back({path, r});
        if (EndsTheRun(*button)) runEnders.push_back({path, r});
      }
    }
    auto* text = o.GetComponent<eng::Text>();
    if (text && !text->text.empty()) {
      ++texts;
      // The ad network's banner lies over the game by design; the controls' check above keeps it off them.
      if (path.rfind(eng::AdOverlay::kRootPath, 0) != 0) labels.push_back({path, r});
      EXPECT_TRUE(inside(r)) << path << " \"" << text->text << "\" " << Str(r) << " leaves the safe area " << Str(safe);
      EXPECT_GE(text->fontSize * rt->ui().ScaleOf(o), kTextDp * dp - 0.01f)
          << path << " \"" << text->text << "\" is under 12 dp";
    }
  });
  EXPECT_GT(texts, 0);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(Overlap(buttons[i].r, buttons[j].r))
          << buttons[i].path << " " << Str(buttons[i].r) << " overlaps " << buttons[j].path << " " << Str(buttons[j].r);

  for (const Shown& end : runEnders)
    for (const Shown& b : buttons)
      if (b.path != end.path) {
        EXPECT_GE(Gap(end.r, b.r), kTouchDp * dp - kSlack)
            << end.path << " " << Str(end.r) << " ends the run and stands too close to " << b.path << " " << Str(b.r);
      }
  for (const std::string& path : view().centred) {
    eng::GameObject* o = rt->world().FindObject(path);
    ASSERT_TRUE(o) << path;
    EXPECT_NEAR(rt->ui().PixelRect(*o).Center().x, s.w * 0.5f, 1.f) << path << " stands off the middle";
  }
  if (view().aims) {
    eng::GameObject* crosshair = rt->world().FindObject("Canvas/Crosshair");
    ASSERT_TRUE(crosshair && crosshair->activeInHierarchy()) << "no crosshair";
    glm::vec2 centre = rt->ui().PixelRect(*crosshair).Center();
    EXPECT_NEAR(centre.x, s.w * 0.5f, 1.f);
    EXPECT_NEAR(centre.y, s.h * 0.5f, 1.f);
  }
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(Overlap(labels[i].r, labels[j].r))
          << labels[i].path << " " << Str(labels[i].r) << " overlaps " << labels[j].path << " " << Str(labels[j].r);

  if (windowed) {
    // F12 as a player would press it: the window writes the next frame it draws into the data folder.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    SDL_PushEvent(&key);
    fs::path shot;
    for (int i = 0; i < 600 && shot.empty(); ++i) {
      rt->Frame();
      for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") shot = e.path();
    }
    ASSERT_FALSE(shot.empty()) << "no screenshot";
    fs::path shots = fs::path(BURROW_LAYOUT_SHOTS);
    fs::create_directories(shots);
    fs::path file = shots / (std::string(view().name) + "-" + s.Name() + ".png");
    fs::copy_file(shot, file, fs::copy_options::overwrite_existing);
    RecordProperty("screenshot", file.string());
    std::printf("screenshot: %s\n", file.c_str());
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return std::string(Views()[std::get<0>(info.param)].name) + "_" + kScreens[std::get<1>(info.param)].Name();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Combine(::testing::Range(0, int(Views().size())),
                                            ::testing::Range(0, int(std::size(kScreens)))),
                         CaseName);

}  // namespace
