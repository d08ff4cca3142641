/*
 * Checks when on-screen controls are shown and what hiding them does to input. The fixture builds
 * a controls root holding a joystick and a jump button, with a pick button outside it for
 * contrast. Each test changes the showTouchControls setting, runs a frame so that the change takes
 * effect, and then looks at drawing, hit testing and input values. Hiding has to stop drawing and
 * touch together, yet leave keyboard input and the children's own active flags alone.
 */
#include <SDL.h>

#include "engine/input/Joystick.h"
#include "engine/settings/Settings.h"
#include "engine/ui/JoystickWidget.h"
#include "engine/ui/OnScreenControls.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The gathering HUD's shape: a controls root with a joystick and a jump button,
// and a pick button beside it that game code shows and hides.
struct ControlsRootFixture : UiFixture {
  GameObject* root = nullptr;
  OnScreenControls* controls = nullptr;
  GameObject* stickArea = nullptr;
  Joystick* stick = nullptr;
  Button* jump = nullptr;
  Button* pick = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    // Loads the default key bindings, which the keyboard test needs for W.
    rt.input().ApplySettings(Settings::Defaults());
    root = &Element("TouchControls", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    controls = &root->AddComponent<OnScreenControls>();
    stickArea = &Element("Joystick", {0, 0}, {0, 0}, {0, 0}, {40, 40}, {200, 200}, root);
    stick = &stickArea->AddComponent<Joystick>();
    stickArea->AddComponent<JoystickWidget>();
    jump = &MakeButton("ButtonJump", {300, 0}, nullptr, root);
    jump->virtualButton = "Jump";
    // Given no parent, unlike the jump button, so hiding the root must not affect it.
    pick = &MakeButton("ButtonPick", {500, 0}, nullptr);
    pick->virtualButton = "Pick";
    Frame();
  }
  void Frame() { rt.world().Frame(kDt); }
  // Leaves behind only the fact that a finger was seen: the touch goes down and up in the
  // top-right corner, in SDL's 0 to 1 coordinates, and holds nothing afterwards.
  void SeeAFinger() {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.99f;  // far from every control
    e.tfinger.y = 0.01f;
    rt.ui().HandleEvent(e);
    e.type = SDL_FINGERUP;
    rt.ui().HandleEvent(e);
  }
  // Compares addresses over the whole walk of elements; a hidden one is simply not visited.
  bool Drawn(const GameObject& o) {
    bool seen = false;
    rt.ui().ForEachElement([&](GameObject& e, const Canvas&) { seen = seen || &e == &o; });
    return seen;
  }
  // Ownership is read before the release, which frees the pointer for the next check. The release
  // lands on the same spot, so a listener on the button would get a click.
  bool Pressable(Button& b) {
    glm::vec2 at = Centre(b);
    rt.ui().PointerDown(-1, at);
    bool held = rt.ui().OwnsPointer(-1);
    rt.ui().PointerUp(-1, at);
    return held;
  }
};

}  // namespace

TEST_F(ControlsRootFixture, ShownOnTouchScreensAndOnTheDesktopUnlessTheSettingsHideThem) {
  struct Case {
    const char* name;
    bool touch;
    bool setting;
    bool shown;
  };
  // The touch row comes last because nothing in the loop takes a seen finger back.
  const Case cases[] = {
      {"desktop, shown by the settings", false, true, true},
      {"desktop, hidden by the settings", false, false, false},
      {"touch screen, hidden by the settings", true, false, true},
  };
  for (const auto& c : cases) {
    if (c.touch) SeeAFinger();
    rt.settings().showTouchControls = c.setting;
    Frame();
    EXPECT_EQ(controls->Shown(), c.shown) << c.name;
    EXPECT_EQ(Drawn(*stickArea), c.shown) << c.name;
    EXPECT_EQ(Drawn(jump->gameObject()), c.shown) << c.name;
    EXPECT_EQ(Pressable(*jump), c.shown) << c.name;
    std::string error;
    EXPECT_EQ(rt.ui().ClickAt("Canvas/TouchControls/ButtonJump", error), c.shown) << c.name;
    // The click must fail because the button is hidden, not because of a wrong path.
    if (!c.shown) {
      EXPECT_NE(error.find("hidden"), std::string::npos) << error;
    }
    // The action buttons outside the root always show which action is available.
    EXPECT_TRUE(Drawn(pick->gameObject())) << c.name;
    EXPECT_TRUE(Pressable(*pick)) << c.name;
  }
}

TEST_F(ControlsRootFixture, HiddenJoystickStillWalksWithTheKeyboard) {
  rt.settings().showTouchControls = false;
  Frame();
  ASSERT_FALSE(controls->Shown());
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_w;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  rt.input().HandleEvent(e);
  // The key is never released, so it stays held for these ten frames, a sixth of a second.
  for (int i = 0; i < 10; ++i) Frame();
  // Value includes the keyboard; Deflection, used in the next test, is what the pointer does to
  // the stick.
  EXPECT_GT(stick->Value().y, 0.5f);
  EXPECT_GT(VirtualInput::GetAxis("Vertical"), 0.5f);
}

TEST_F(ControlsRootFixture, HidingLetsGoOfAHeldControlWithoutAClick) {
  int clicks = 0;
  jump->onClick.AddListener([&] { ++clicks; });
  struct Case {
    const char* name;
    GameObject* held;
  };
  const Case cases[] = {{"joystick", stickArea}, {"jump", &jump->gameObject()}};
  for (const auto& c : cases) {
    // The previous row ended with the controls hidden.
    rt.settings().showTouchControls = true;
    Frame();
    glm::vec2 at = Centre(*c.held);
    rt.ui().PointerDown(-1, at);
    // Moves the stick off its centre; otherwise the zero deflection expected below would prove
    // nothing.
    rt.ui().PointerMove(-1, at + glm::vec2(30, 0));
    Frame();
    // An on-screen press reaches GetButton a frame late, so two frames run here and again after
    // hiding.
    Frame();
    rt.settings().showTouchControls = false;
    Frame();
    Frame();
    EXPECT_FALSE(rt.ui().OwnsPointer(-1)) << c.name;
    EXPECT_EQ(stick->Deflection(), glm::vec2(0.f)) << c.name;
    EXPECT_FALSE(rt.input().GetButton("Jump")) << c.name;
    // The late release falls where the press began, which would count as a click had the button
    // kept its hold.
    rt.ui().PointerUp(-1, at);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsRootFixture, ShowingAgainKeepsWhatGameCodeHid) {
  rt.settings().showTouchControls = false;
  Frame();
  // Switched off while the root is already hidden, so showing the root again must not switch it
  // back on.
  jump->gameObject().SetActive(false);
  rt.settings().showTouchControls = true;
  Frame();
  EXPECT_TRUE(controls->Shown());
  EXPECT_FALSE(jump->gameObject().activeSelf());
  EXPECT_FALSE(Drawn(jump->gameObject()));
  EXPECT_TRUE(Drawn(*stickArea));
}
