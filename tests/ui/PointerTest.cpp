#include <SDL.h>

#include "engine/input/Joystick.h"
#include "engine/ui/JoystickWidget.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchpadArea.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiFixture;

TEST_F(UiFixture, TopmostElementTakesTheHit) {
  int below = 0, above = 0, child = 0;
  auto& lower = MakeButton("Lower", {0, 0}, &below);
  auto& upper = MakeButton("Upper", {50, 0}, &above);  // later in the scene: drawn over Lower
  MakeButton("Child", {0, 0}, &child, &upper.gameObject()).GetComponent<RectTransform>()->sizeDelta = {20, 20};
  glm::vec2 overlap = Centre(lower) + glm::vec2(15, 0);  // inside both Lower and Upper, outside Child

  Tap(-1, overlap);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 1);
  Tap(-1, Centre(upper));  // the child sits at Upper's centre
  EXPECT_EQ(child, 1);
  EXPECT_EQ(above, 1);

  upper.gameObject().SetActive(false);  // hidden: the button below gets the touch
  Tap(-1, overlap);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(child, 1);
}

TEST_F(UiFixture, ImagesBlockOnlyWhenTheyTakeHits) {
  int clicks = 0;
  auto& button = MakeButton("Play", {0, 0}, &clicks);
  auto& overlay = Element("Overlay", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  auto& img = overlay.AddComponent<Image>();

  img.raycastTarget = false;
  Tap(-1, Centre(button));
  EXPECT_EQ(clicks, 1);

  img.raycastTarget = true;
  Tap(-1, Centre(button));
  EXPECT_EQ(clicks, 1);
  std::string error;
  EXPECT_FALSE(rt.ui().ClickAt("Canvas/Play", error));
  EXPECT_NE(error.find("covered by Canvas/Overlay"), std::string::npos) << error;
}

TEST_F(UiFixture, ClickNeedsReleaseInsideAndAShownInteractableButton) {
  int clicks = 0;
  auto& b = MakeButton("Go", {0, 0}, &clicks);
  glm::vec2 c = Centre(b.gameObject());

  rt.ui().PointerDown(-1, c);
  EXPECT_TRUE(b.IsPressed());
  rt.ui().PointerMove(-1, c + glm::vec2(300, 0));
  rt.ui().PointerUp(-1, c + glm::vec2(300, 0));  // dragged off: no click
  EXPECT_FALSE(b.IsPressed());
  EXPECT_EQ(clicks, 0);

  b.interactable = false;
  Tap(-1, c);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b.IsPressed());
  b.interactable = true;

  rt.ui().PointerDown(-1, c);
  b.gameObject().SetActive(false);  // hidden under the finger: lets go without a click
  EXPECT_FALSE(b.IsPressed());
  b.gameObject().SetActive(true);
  rt.ui().PointerUp(-1, c);
  EXPECT_EQ(clicks, 0);

  b.Click();  // from code, too, only a shown and interactable button clicks
  EXPECT_EQ(clicks, 1);
  b.gameObject().SetActive(false);
  b.Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ClickAtGoesThroughTheRealHitTest) {
  int clicks = 0;
  auto& b = MakeButton("Start", {0, 0}, &clicks);
  auto& hiddenPanel = Element("Panel", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  MakeButton("Inner", {300, 0}, nullptr, &hiddenPanel);
  hiddenPanel.SetActive(false);
  rt.world().CreateObject("Plain");

  std::string error;
  EXPECT_TRUE(rt.ui().ClickAt("Canvas/Start", error)) << error;
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b.IsPressed());

  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"Canvas/Nope", "no such object"},
      {"Plain", "has no button"},
      {"Canvas/Panel/Inner", "hidden"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(rt.ui().ClickAt(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
  EXPECT_EQ(clicks, 1);
}

namespace {
// Reads the look as game code does, during the frame.
struct LookProbe : Component {
  glm::vec2 look{0.f};
  void Update() override { look = TouchKit::GetAxis("Touchpad"); }
};
}  // namespace

struct ControlsFixture : UiFixture {
  Joystick* stick = nullptr;
  GameObject* pad = nullptr;
  GameObject* stickArea = nullptr;
  LookProbe* probe = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    // The whole screen looks; a joystick sits in the bottom-left corner over it.
    pad = &Element("Look", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    pad->AddComponent<TouchpadArea>().sensitivity = 0.1f;
    stickArea = &Element("Stick", {0, 0}, {0, 0}, {0, 0}, {40, 40}, {200, 200});
    stick = &stickArea->AddComponent<Joystick>();
    stickArea->AddComponent<JoystickWidget>();
    probe = &rt.world().CreateObject("Probe").AddComponent<LookProbe>();
  }
  glm::vec2 LookThisFrame() {
    rt.world().Frame(1.0 / 60);
    return probe->look;
  }
};

TEST_F(ControlsFixture, TwoFingersWalkAndLookAtOnce) {
  glm::vec2 stickCentre = Centre(*stickArea);
  rt.ui().PointerDown(1, stickCentre);
  rt.ui().PointerDown(2, {900, 300});
  rt.ui().PointerMove(1, stickCentre + glm::vec2(50, -100));  // right and up, past the rim
  rt.ui().PointerMove(2, {920, 290});                         // 20 right, 10 up
  glm::vec2 look = LookThisFrame();

  glm::vec2 d = stick->Deflection();
  EXPECT_NEAR(glm::length(d), 1.f, 1e-4f);
  EXPECT_GT(d.x, 0.f);
  EXPECT_GT(d.y, d.x);  // +y is up
  EXPECT_NEAR(look.x, 2.f, 1e-4f);
  EXPECT_NEAR(look.y, 1.f, 1e-4f);

  // A resting finger looks 0 the next frame; the joystick finger alone never looks.
  rt.ui().PointerMove(1, stickCentre + glm::vec2(30, 0));
  EXPECT_EQ(LookThisFrame(), glm::vec2(0.f));
  EXPECT_NEAR(stick->Deflection().x, 0.3f, 1e-4f);

  rt.ui().PointerUp(1, stickCentre);
  EXPECT_EQ(stick->Deflection(), glm::vec2(0.f));
  rt.ui().PointerMove(2, {930, 290});  // the look finger still owns the pad
  EXPECT_NEAR(LookThisFrame().x, 1.f, 1e-4f);
}

TEST_F(ControlsFixture, TouchTakenByAButtonDoesNotLook) {
  auto& jump = MakeButton("Jump", {500, 0}, nullptr);
  jump.virtualButton = "jumpBtn";
  glm::vec2 c = Centre(jump.gameObject());
  rt.ui().PointerDown(3, c);
  rt.world().Frame(1.0 / 60);
  rt.world().Frame(1.0 / 60);  // an on-screen press counts from the next frame
  EXPECT_TRUE(rt.input().GetButton("jumpBtn"));
  rt.ui().PointerMove(3, c + glm::vec2(400, 0));  // swiping off the button over the pad
  EXPECT_EQ(LookThisFrame(), glm::vec2(0.f));
  rt.ui().PointerUp(3, c + glm::vec2(400, 0));
  rt.world().Frame(1.0 / 60);
  rt.world().Frame(1.0 / 60);
  EXPECT_FALSE(rt.input().GetButton("jumpBtn"));
}

TEST_F(ControlsFixture, MouseDragLooksExceptFromAButton) {
  auto& fire = MakeButton("Fire", {500, 0}, nullptr);
  auto send = [&](SDL_Event e) {  // as the window hands events on
    rt.input().HandleEvent(e);
    rt.ui().HandleEvent(e);
  };
  auto drag = [&](glm::vec2 from) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(from.x);
    e.button.y = int(from.y);
    send(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = int(from.x) + 30;
    e.motion.y = int(from.y);
    e.motion.xrel = 30;
    send(e);
    glm::vec2 look = LookThisFrame();
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(from.x) + 30;
    e.button.y = int(from.y);
    send(e);
    return look;
  };
  EXPECT_GT(drag({900, 200}).x, 0.f);             // on the look pad: the input layer's drag-look, once
  EXPECT_EQ(drag(Centre(fire)), glm::vec2(0.f));  // from a button: no look
  EXPECT_GT(drag({900, 200}).x, 0.f);             // and the block ends with the release
}

TEST_F(ControlsFixture, HiddenControlsCannotBePressed) {
  auto& jump = MakeButton("Jump", {500, 0}, nullptr);
  jump.virtualButton = "Jump";
  jump.gameObject().SetActive(false);
  stickArea->SetActive(false);
  rt.ui().PointerDown(4, Centre(jump.gameObject()) + glm::vec2(0, 0));
  rt.ui().PointerDown(5, {140, 580});  // where the stick was: the look pad lies there
  rt.world().Frame(1.0 / 60);
  rt.world().Frame(1.0 / 60);
  EXPECT_FALSE(rt.input().GetButton("Jump"));
  EXPECT_EQ(stick->Deflection(), glm::vec2(0.f));
}

TEST_F(UiFixture, SliderFollowsThePointerAndToggleFlipsOnClick) {
  auto& s = Element("Volume", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 40});
  auto& slider = s.AddComponent<Slider>();
  slider.value = 0.5f;
  int changes = 0;
  slider.onValueChanged.AddListener([&] { ++changes; });
  Rect r = rt.ui().PixelRect(s);
  rt.ui().PointerDown(-1, {r.x + r.w * 0.25f, r.Center().y});
  EXPECT_NEAR(slider.value, 0.25f, 1e-4f);
  rt.ui().PointerMove(-1, {r.x + r.w + 100, r.Center().y});  // past the end: clamped
  rt.ui().PointerUp(-1, {r.x + r.w + 100, r.Center().y});
  EXPECT_FLOAT_EQ(slider.value, 1.f);
  EXPECT_EQ(changes, 2);

  auto& t = Element("Sound", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 200}, {60, 60});
  auto& toggle = t.AddComponent<Toggle>();
  Tap(-1, Centre(t));
  EXPECT_FALSE(toggle.isOn);
  Tap(-1, Centre(t));
  EXPECT_TRUE(toggle.isOn);
}

TEST_F(ControlsFixture, MousePressOnTheUiRaisesNoMouseBinding) {
  rt.input().ApplySettings(Settings::Defaults());  // the left button fires
  auto& pick = MakeButton("Pick", {500, 0}, nullptr);
  auto& panel = Element("Panel", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-300, 0}, {200, 200});
  panel.AddComponent<Image>();  // a blocking panel: UI, not the world
  auto& hidden = MakeButton("Hidden", {0, 200}, nullptr);
  hidden.gameObject().SetActive(false);

  auto mouse = [&](bool down, glm::vec2 at) {  // as the window hands events on
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    rt.input().HandleEvent(e);
    rt.ui().HandleEvent(e);
  };
  struct Case {
    const char* where;
    glm::vec2 at;
    bool fires;
  };
  const Case cases[] = {
      {"on a button", Centre(pick), false},
      {"on a blocking panel", Centre(panel), false},
      {"on the joystick", Centre(*stickArea), false},
      {"on the look pad", {900, 200}, true},
      {"where a hidden button is", Centre(hidden), true},
  };
  // The left button also looks: a click (a short press that stays put) fires once, after its release.
  for (const auto& c : cases) {
    mouse(true, c.at);
    rt.world().Frame(1.0 / 60);
    EXPECT_FALSE(rt.input().GetButton("fireBtn")) << c.where;
    mouse(false, c.at);
    rt.world().Frame(1.0 / 60);
    EXPECT_EQ(rt.input().GetButton("fireBtn"), c.fires) << c.where;
    rt.world().Frame(1.0 / 60);
    EXPECT_FALSE(rt.input().GetButton("fireBtn")) << c.where;
  }

  // A press on the world that lets go far away, over a button, was a drag: no shot.
  mouse(true, {900, 200});
  rt.world().Frame(1.0 / 60);
  mouse(false, Centre(pick));
  rt.world().Frame(1.0 / 60);
  EXPECT_FALSE(rt.input().GetButton("fireBtn"));
}

TEST_F(UiFixture, KeyPressesOnlyTheButtonsTheSceneShows) {
  rt.input().ApplySettings(Settings::Defaults());  // Return enters, F puts, Space jumps
  auto& enter = MakeButton("Enter", {0, 0}, nullptr);
  enter.virtualButton = "EnterShelter";
  auto& put = MakeButton("Put", {200, 0}, nullptr);
  put.virtualButton = "Put";
  auto& putToo = MakeButton("PutToo", {400, 0}, nullptr);
  putToo.virtualButton = "Put";
  enter.gameObject().SetActive(false);  // outside the hatch zone
  putToo.gameObject().SetActive(false);

  auto key = [&](SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    rt.input().HandleEvent(e);
  };
  struct Case {
    const char* what;
    SDL_Keycode sym;
    const char* button;
    bool pressed;
  };
  const Case cases[] = {
      {"every button for it hidden", SDLK_RETURN, "EnterShelter", false},
      {"one of two shown", SDLK_f, "Put", true},
      {"no on-screen button at all", SDLK_SPACE, "Jump", true},
  };
  for (const auto& c : cases) {
    key(c.sym, true);
    rt.world().Frame(1.0 / 60);
    EXPECT_EQ(rt.input().GetButton(c.button), c.pressed) << c.what;
    key(c.sym, false);
    rt.world().Frame(1.0 / 60);
    EXPECT_FALSE(rt.input().GetButton(c.button)) << c.what;
  }

  // Shown while the key is already held: the held press stays silent until pressed again.
  key(SDLK_RETURN, true);
  rt.world().Frame(1.0 / 60);
  enter.gameObject().SetActive(true);
  key(SDLK_RETURN, true);  // the key's repeat
  rt.world().Frame(1.0 / 60);
  EXPECT_FALSE(rt.input().GetButton("EnterShelter"));
  key(SDLK_RETURN, false);
  key(SDLK_RETURN, true);
  rt.world().Frame(1.0 / 60);
  EXPECT_TRUE(rt.input().GetButton("EnterShelter"));
}

TEST_F(ControlsFixture, ADragAcrossTheScreenTurnsTheSameOnEveryScreen) {
  // Across the shorter side, by finger and by mouse, on a phone held either way and on desktops.
  struct Screen {
    int w, h, match;
  };
  const Screen screens[] = {{1280, 720, int(CanvasMatch::Height)},
                            {720, 1600, int(CanvasMatch::Shorter)},
                            {1080, 2400, int(CanvasMatch::Smaller)},
                            {2400, 1080, int(CanvasMatch::Shorter)},
                            {3440, 1440, int(CanvasMatch::Height)}};
  for (const Screen& s : screens) {
    std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
    canvas->GetComponent<Canvas>()->matchMode = s.match;
    rt.ui().SetScreenSize(s.w, s.h);
    float side = float(std::min(s.w, s.h));
    glm::vec2 from(float(s.w) * 0.5f, float(s.h) * 0.5f);
    rt.ui().PointerDown(7, from);
    rt.ui().PointerMove(7, from + glm::vec2(side * 0.25f, 0.f));
    EXPECT_NEAR(LookThisFrame().x, 720.f * 0.25f * 0.1f, 1e-3f) << what << " finger";
    rt.ui().PointerUp(7, from + glm::vec2(side * 0.25f, 0.f));
    LookThisFrame();
    rt.input().AddLookDelta({0.f, -side * 0.25f});  // the mouse, upwards
    EXPECT_NEAR(LookThisFrame().y, 720.f * 0.25f * InputState::kLookPerPixel, 1e-3f) << what << " mouse";
    // A script that sets the look axis sees it as set, whatever the screen.
    rt.input().SetKitAxis("Touchpad", {0.5f, -0.25f});
    EXPECT_EQ(LookThisFrame(), glm::vec2(0.5f, -0.25f)) << what << " script";
    rt.input().SetKitAxis("Touchpad", {0.f, 0.f});
  }
}
