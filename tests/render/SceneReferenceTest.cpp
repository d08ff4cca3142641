// Every scene the player sees, drawn at 1280x720 from a fixed seed and a fixed
// frame, against the pictures kept in tests/render/reference/. A pixel counts
// as changed when a channel moves by more than kChannelSlack; a scene fails
// when more than kChangedShare of its pixels changed, so a drawing change that
// players would see fails while rounding in the rasteriser does not.
//
// After a change meant to alter the look, write the pictures anew with
//   BURROW_WRITE_REFERENCES=1 tools/with-xvfb build/tests/test_render --gtest_filter='Scenes/SceneReference*'
// and look at them before committing.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/flow/SettingsPanel.h"
#include "game/shelter/QuestManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kChannelSlack = 24;
constexpr double kChangedShare = 0.004;
constexpr int kFrames = 30;  // the first frames settle layout, fades and the first physics steps

struct View {
  const char* name;
  const char* scene;
  std::function<void()> open;
};

const View kViews[] = {
    {"menu", "menu", [] {}},
    {"settings", "menu", [] { eng::FindObjectOfType<game::SettingsPanel>(true)->Open(); }},
    {"house", "gathering", [] {}},
    {"shelter", "shelter", [] {}},
    {"gameover", "shelter",
     [] {
       for (int day = 0; day < 4; ++day) eng::FindObjectOfType<game::QuestManager>()->NextDay();  // no water
     }},
    {"range", "3_Shooter", [] {}},
};

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

bool ReadPng(const fs::path& path, Shot& out) {
  int n = 0;
  unsigned char* px = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
  if (!px) return false;
  out.rgba.assign(px, px + std::size_t(out.w) * std::size_t(out.h) * 4);
  stbi_image_free(px);
  return true;
}

bool WritePng(const fs::path& path, const Shot& img) {
  return stbi_write_png(path.c_str(), img.w, img.h, 4, img.rgba.data(), img.w * 4) != 0;
}

class SceneReferenceTest : public ::testing::TestWithParam<int> {
 protected:
  const View& view() const { return kViews[GetParam()]; }
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("burrow-reference-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
  std::unique_ptr<eng::Runtime> rt;

  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    game::RegisterGameComponents();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"windowWidth\": " << kWidth << ", \"windowHeight\": " << kHeight
                                         << ", \"vsync\": false, \"renderScale\": 1}\n";
    eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
    o.contentDir = BURROW_SOURCE_DIR;
    o.dataDir = dir.string();
    o.headless = false;
    o.ads = "off";  // the ad service answers from its own thread, at its own moment
    o.seed = 7;
    rt = std::make_unique<eng::Runtime>(o);
    std::string err;
    int code = rt->Start(err);
    if (code == 3) GTEST_SKIP() << err;
    ASSERT_EQ(code, 0) << err;
    if (rt->window()->Size() != glm::ivec2(kWidth, kHeight)) rt->window()->Resize(kWidth, kHeight);
    if (rt->window()->Size() != glm::ivec2(kWidth, kHeight)) GTEST_SKIP() << "the display cannot hold 1280x720";
  }
  void TearDown() override {
    rt.reset();
    fs::remove_all(dir);
  }

  // Fixed frame times: a window's own clock would make every picture another moment.
  Shot Draw() {
    std::string err;
    EXPECT_TRUE(rt->LoadFirstScene(eng::SceneKey::Name(view().scene), err)) << err;
    rt->world().Frame(1.0 / 60);
    view().open();
    rt->window()->KeepFrames(true);
    for (int i = 0; i < kFrames; ++i) rt->world().Frame(1.0 / 60);
    Shot img;
    img.w = rt->window()->Size().x;
    img.h = rt->window()->Size().y;
    img.rgba = rt->window()->LastFrame();
    return img;
  }
};

TEST_P(SceneReferenceTest, LooksAsItsReferencePicture) {
  Shot got = Draw();
  ASSERT_EQ(got.rgba.size(), std::size_t(kWidth) * kHeight * 4);
  for (std::size_t i = 3; i < got.rgba.size(); i += 4) got.rgba[i] = 255;  // what a player sees has no alpha
  fs::path ref = fs::path(BURROW_SOURCE_DIR) / "tests/render/reference" / (std::string(view().name) + ".png");
  if (std::getenv("BURROW_WRITE_REFERENCES")) {
    fs::create_directories(ref.parent_path());
    ASSERT_TRUE(WritePng(ref, got)) << ref;
    GTEST_SKIP() << "wrote " << ref;
  }
  Shot want;
  ASSERT_TRUE(ReadPng(ref, want)) << ref << ": missing or unreadable (see the command at the top of this test)";
  ASSERT_EQ(want.w, got.w) << ref;
  ASSERT_EQ(want.h, got.h) << ref;
  Shot diff = got;
  std::size_t changed = 0;
  for (std::size_t p = 0; p < got.rgba.size(); p += 4) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(got.rgba[p + c]) - int(want.rgba[p + c])));
    bool off = most > kChannelSlack;
    changed += off;
    // The difference picture: changed pixels red over a dimmed reference.
    for (int c = 0; c < 3; ++c) diff.rgba[p + c] = off ? (c == 0 ? 255 : 0) : want.rgba[p + c] / 3;
  }
  double share = double(changed) / double(std::size_t(got.w) * got.h);
  if (share > kChangedShare) {
    fs::path out = fs::path(::testing::TempDir()) / (std::string("burrow-") + view().name);
    WritePng(out.string() + "-drawn.png", got);
    WritePng(out.string() + "-diff.png", diff);
    ADD_FAILURE() << view().name << ": " << share * 100 << "% of the pixels differ from " << ref << " (allowed "
                  << kChangedShare * 100 << "%); drawn: " << out.string()
                  << "-drawn.png, changes in red: " << out.string() << "-diff.png";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneReferenceTest, ::testing::Range(0, int(std::size(kViews))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kViews[i.param].name); });

}  // namespace
