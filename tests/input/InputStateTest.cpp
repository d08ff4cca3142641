/*
 * Drives the input layer with made-up SDL events, on-screen presses, scripted holds and stick
 * deflections, then checks what game code reads through VirtualInput and TouchKit on exact frames.
 * Events go in between calls to Frames, while presses made during play come from a Probe hook
 * inside Update. That difference matters: a key event shows in the very next frame, and a virtual
 * press made in Update N shows in N + 1. Probe records one button per frame and FramesWhere turns
 * the record into 1-based frame numbers, so expectations read as timelines. Durations hold because
 * each simulated frame lasts exactly a sixtieth of a second.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/input/Joystick.h"
#include "engine/settings/Settings.h"

using namespace eng;

namespace {

// Scripted lengths in seconds turn into frame counts through this step: 0.5 s is 30 frames.
// Changing it breaks those counts and the ramp checks.
constexpr double kDt = 1.0 / 60.0;

// Runs a hook in each Update (as an on-screen control would act mid-frame),
// then notes what the game sees of one button that frame.
class Probe : public Component {
 public:
  std::string button = "Pick";
  // Runs before the three reads below, so a press made here and still missing from this frame's
  // record proves that virtual input waits for the next frame.
  std::function<void(int frame)> act;
  // One entry per Update, so index i is frame i + 1 as long as nobody clears the lists.
  std::vector<bool> down, held, up;
  int frame = 0;
  void Update() override {
    ++frame;
    if (act) act(frame);
    down.push_back(VirtualInput::GetButtonDown(button));
    held.push_back(VirtualInput::GetButton(button));
    up.push_back(VirtualInput::GetButtonUp(button));
  }
};

// Fills both the key symbol and the scancode, as SDL does for a real key. With repeat left false,
// a second down for a held key looks like a fresh one, which the duplicate test relies on.
SDL_Event Key(SDL_Keycode sym, SDL_Scancode scan, bool pressed, bool repeat = false) {
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scan;
  return e;
}

// Carries only relative motion. A test that cares where the pointer is must set motion.x and
// motion.y itself. The buttons argument is a mask such as SDL_BUTTON_LMASK, not a button index.
SDL_Event Motion(int dx, int dy, Uint32 buttons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = 0;
  e.motion.state = buttons;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The timestamp is what gives a click its length here, so a test can hold the button for a second
// without running a second of frames.
SDL_Event MouseButton(Uint8 button, bool pressed, Uint32 milliseconds = 0, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = 0;
  e.button.button = button;
  e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.button.timestamp = milliseconds;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Lists the 1-based positions of the true entries: {false, true, true} gives {2, 3}. An empty
// result means it never happened.
std::vector<int> FramesWhere(const std::vector<bool>& v) {
  std::vector<int> out;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i]) out.push_back(int(i) + 1);
  return out;
}

// Starts a fresh Runtime for each test, with an empty scene holding one Probe. No frame has run
// when the test body begins, so events handled before the first Frames call show up in frame 1.
struct InputFixture : ::testing::Test {
  static RuntimeOptions Options() { return RuntimeOptions::ForTests(); }
  Runtime rt{Options()};
  // Bound to the runtime above, so it must stay declared after rt: members are initialised in
  // declaration order.
  InputState& in = rt.input();
  Probe* probe = nullptr;

  void SetUp() override {
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    // Puts the default bindings in place, which the key tests count on: E for Pick, Space for
    // Jump, D and A for Horizontal.
    in.ApplySettings(Settings::Defaults());
    rt.world().NewScene();
    // A plain pointer to a component living in the scene just made. Loading another scene in a
    // test would leave it pointing at the old one.
    probe = &rt.world().CreateObject("probe").AddComponent<Probe>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.world().Frame(kDt);
  }
  Joystick& MakeStick() { return rt.world().CreateObject("stick").AddComponent<Joystick>(); }
};

// --- buttons ------------------------------------------------------------------

TEST_F(InputFixture, OnScreenPressGoesDownInTheFollowingFrameOnce) {
  struct Case {
    const char* what;
    std::function<void(InputState&, int)> act;
    // Frame numbers as FramesWhere gives them. They trail the frames in act by one: a press in
    // frame 2 is expected down in 3.
    std::vector<int> down, held, up;
  };
  const std::vector<Case> cases = {
      {"press and release within one frame",
       [](InputState& s, int f) {
         // Both calls land in one Update, yet the tap must not vanish: it is held for the whole of
         // frame 3 and goes up in 4.
         if (f == 2) s.PressVirtual("Pick"), s.ReleaseVirtual("Pick");
       },
       {3},
       {3},
       {4}},
      {"held for three frames",
       [](InputState& s, int f) {
         if (f == 2) s.PressVirtual("Pick");
         if (f == 5) s.ReleaseVirtual("Pick");
       },
       {3},
       {3, 4, 5},
       {6}},
      {"pressed again while held does not repeat",
       [](InputState& s, int f) {
         if (f == 2 || f == 3 || f == 4) s.PressVirtual("Pick");
         if (f == 5) s.ReleaseVirtual("Pick");
       },
       {3},
       {3, 4, 5},
       {6}},
      {"released and pressed in one frame is a second press",
       [](InputState& s, int f) {
         if (f == 1) s.PressVirtual("Pick");
         // The release and the new press cannot share a frame, or the game would see no gap. Up
         // comes in frame 4 and the second down in 5, so held skips 4.
         if (f == 3) s.ReleaseVirtual("Pick"), s.PressVirtual("Pick");
         if (f == 6) s.ReleaseVirtual("Pick");
       },
       {2, 5},
       {2, 3, 5, 6},
       {4, 7}},
      {"release of a button never pressed",
       [](InputState& s, int f) {
         if (f == 2) s.ReleaseVirtual("Pick");
       },
       {},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs its own runtime so that its frames count from 1 and no press carries over.
    // The Probe's static reads have to answer for this runtime, not the fixture's, because the
    // hook presses buttons on this one's input.
    Runtime local(Options());
    std::string err;
    ASSERT_EQ(local.Start(err), 0) << err;
    local.world().NewScene();
    auto& p = local.world().CreateObject("p").AddComponent<Probe>();
    InputState& s = local.input();
    p.act = [&](int f) { c.act(s, f); };
    // Eight frames reach past the latest expected edge, the release in frame 7, so a stray extra
    // press would also show.
    for (int i = 0; i < 8; ++i) local.world().Frame(kDt);
    EXPECT_EQ(FramesWhere(p.down), c.down);
    EXPECT_EQ(FramesWhere(p.held), c.held);
    EXPECT_EQ(FramesWhere(p.up), c.up);
  }
}

TEST_F(InputFixture, PlatformKeyIsDownInTheFrameOfItsPollAndRepeatsNothing) {
  probe->act = [&](int f) {
    // Events reach the layer during the frame's poll, before any Update reads them.
    (void)f;
  };
  Frames(1);
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true));
  Frames(1);  // frame 2
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true, /*repeat=*/true));
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true));  // a duplicate down without repeat flag
  Frames(2);                                          // frames 3, 4
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, false));
  Frames(1);  // frame 5
  // A tap within one poll still counts.
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true));
  // Down and up both arrive before frame 6, so that frame reports both edges while held stays
  // false. An on-screen tap differs: its up edge comes one frame later.
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, false));
  Frames(2);  // frames 6, 7
  EXPECT_EQ(FramesWhere(probe->down), (std::vector<int>{2, 6}));
  EXPECT_EQ(FramesWhere(probe->held), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(FramesWhere(probe->up), (std::vector<int>{5, 6}));
}

// A button stays held while either source holds it. The key goes down in frame 1 and up before
// frame 3, the on-screen press covers frames 2 to 4, and together they must give one down in 1 and
// one up in 5.
TEST_F(InputFixture, KeyAndOnScreenButtonOfOneNameMakeOnePress) {
  probe->button = "Jump";
  probe->act = [&](int f) {
    if (f == 1) in.PressVirtual("Jump");  // down from frame 2, but the key holds it already
    if (f == 4) in.ReleaseVirtual("Jump");
  };
  in.HandleEvent(Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true));
  Frames(2);
  in.HandleEvent(Key(SDLK_SPACE, SDL_SCANCODE_SPACE, false));  // still held on screen
  Frames(4);
  EXPECT_EQ(FramesWhere(probe->down), (std::vector<int>{1}));
  EXPECT_EQ(FramesWhere(probe->held), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(FramesWhere(probe->up), (std::vector<int>{5}));
}

TEST_F(InputFixture, PressBetweenFramesIsDownInTheNextFrame) {
  Frames(1);
  // Called outside any Update, after frame 1 has ended. The tap is still spread over two frames,
  // down in 2 and up in 3.
  in.PressVirtual("Pick");
  in.ReleaseVirtual("Pick");
  Frames(3);
  EXPECT_EQ(FramesWhere(probe->down), (std::vector<int>{2}));
  EXPECT_EQ(FramesWhere(probe->up), (std::vector<int>{3}));
}

TEST_F(InputFixture, SpaceDrivesBothJumpNamesAndMouseFires) {
  std::vector<bool> jump, jumpBtn, fire;
  probe->act = [&](int) {
    jump.push_back(VirtualInput::GetButtonDown("Jump"));
    jumpBtn.push_back(TouchKit::GetDown("jumpBtn"));
    fire.push_back(TouchKit::GetPress("fireBtn"));
  };
  in.HandleEvent(Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true));
  in.HandleEvent(MouseButton(SDL_BUTTON_LEFT, true, 1000));
  // Held 100 ms without moving, so it counts as a click. The shot comes from the release, which is
  // why both events are sent before the first frame.
  in.HandleEvent(MouseButton(SDL_BUTTON_LEFT, false, 1100));
  Frames(3);
  EXPECT_EQ(FramesWhere(jump), (std::vector<int>{1}));
  EXPECT_EQ(FramesWhere(jumpBtn), (std::vector<int>{1}));
  EXPECT_EQ(FramesWhere(fire), (std::vector<int>{1}));
}

// The left button also drag-looks: only a short press that stays put is a click, and a click fires once.
TEST_F(InputFixture, LeftClickFiresOnceWhileALongPressOrADragOnlyLooks) {
  struct Case {
    const char* what;
    Uint32 heldMs;
    int travelX, travelY;  // the pointer's way from the press point, pixels
    int shots;
  };
  const Case cases[] = {
      {"quick click", 80, 0, 0, 1},     {"at the time limit", 250, 0, 0, 1},  {"just too long", 251, 0, 0, 0},
      {"held a second", 1000, 0, 0, 0}, {"wobble within 8 px", 120, 6, 5, 1}, {"drag of 9 px", 120, 9, 0, 0},
      {"out and back", 120, 30, 0, 0},  // the farthest point counts, not where it lets go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int shots = 0, frames = 0;
    float looked = 0.f;
    // The hook captures this pass's locals by reference, so each pass must replace it before
    // running a frame.
    probe->act = [&](int) {
      shots += TouchKit::GetDown("fireBtn") ? 1 : 0;
      looked += glm::length(TouchKit::GetAxis("Touchpad"));
      ++frames;
    };
    const Uint32 t0 = 5000;
    in.HandleEvent(MouseButton(SDL_BUTTON_LEFT, true, t0, 100, 100));
    SDL_Event move = Motion(c.travelX, c.travelY, SDL_BUTTON_LMASK);
    // Motion fills in only the relative part. The absolute position must agree with it, as travel
    // is measured from the press point at (100, 100).
    move.motion.x = 100 + c.travelX;
    move.motion.y = 100 + c.travelY;
    in.HandleEvent(move);
    Frames(1);
    // Chosen by the row's name: this row lets go at the press point after going 30 px away.
    // Renaming the row would turn it into a plain drag.
    bool outAndBack = c.travelX > 8 && std::string(c.what) == "out and back";
    in.HandleEvent(MouseButton(SDL_BUTTON_LEFT, false, t0 + c.heldMs, outAndBack ? 100 : 100 + c.travelX,
                               outAndBack ? 100 : 100 + c.travelY));
    // Extra frames let a click fire and finish before the next row, and would reveal a second
    // shot.
    Frames(4);
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(looked > 0.f, c.travelX != 0 || c.travelY != 0);  // every drag still turns the view
  }
}

TEST_F(InputFixture, LosingFocusReleasesHeldKeys) {
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true));
  in.HandleEvent(Key(SDLK_d, SDL_SCANCODE_D, true));
  Frames(10);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up is sent for E or D, so the focus event alone has to release both.
  in.HandleEvent(lost);
  Frames(10);
  EXPECT_FALSE(in.GetButton("Pick"));
  EXPECT_EQ(in.GetAxis("Horizontal"), 0.f);
  // Pressing again after coming back works as a fresh press.
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true));
  Frames(1);
  // Twenty frames have passed before the second press, hence 21. Had E stayed held inside the
  // layer, that press would count as a duplicate and give no down edge.
  EXPECT_EQ(FramesWhere(probe->down), (std::vector<int>{1, 21}));
}

TEST_F(InputFixture, BindingsComeFromTheSettings) {
  Settings s = Settings::Defaults();
  s.bindings["Q"] = "Pick, Put";
  s.bindings["E"] = "";   // unbinds the key
  s.bindings["X"] = "+";  // names nothing: one warning
  // Counted as a difference, since settings applied earlier may have logged lines of their own.
  int warningsBefore = rt.log().Count("settings:");
  in.ApplySettings(s);
  EXPECT_EQ(rt.log().Count("settings:") - warningsBefore, 1);

  std::vector<bool> put;
  probe->act = [&](int) { put.push_back(VirtualInput::GetButtonDown("Put")); };
  in.HandleEvent(Key(SDLK_e, SDL_SCANCODE_E, true));  // unbound now
  in.HandleEvent(Key(SDLK_q, SDL_SCANCODE_Q, true));
  Frames(1);
  EXPECT_EQ(FramesWhere(probe->down), (std::vector<int>{1}));
  EXPECT_EQ(FramesWhere(put), (std::vector<int>{1}));
  // Rebinding while a key is held: its release undoes what its press did.
  s.bindings["Q"] = "EnterShelter";
  // Applied between the press and the release of Q. If the release looked up the new binding, it
  // would let go of EnterShelter and leave Pick and Put stuck.
  in.ApplySettings(s);
  in.HandleEvent(Key(SDLK_q, SDL_SCANCODE_Q, false));
  EXPECT_FALSE(in.GetButton("Pick"));
  EXPECT_FALSE(in.GetButton("Put"));
}

// --- scripts ------------------------------------------------------------------

TEST_F(InputFixture, ScriptedPressLastsItsSecondsAndGoesDownOnce) {
  struct Case {
    double seconds;
    int heldFrames;
  };
  // A press of zero seconds still lasts one frame, so a script can tap a button. The others are
  // seconds times 60.
  for (const Case& c : {Case{0.0, 1}, Case{0.5, 30}, Case{1.0, 60}}) {
    SCOPED_TRACE(c.seconds);
    // The same Probe serves every row, so its lists are emptied to count this row alone.
    probe->down.clear(), probe->held.clear(), probe->up.clear();
    in.Press("Pick", c.seconds);
    Frames(80);
    EXPECT_EQ(FramesWhere(probe->down).size(), 1u);
    EXPECT_EQ(FramesWhere(probe->held).size(), std::size_t(c.heldFrames));
    EXPECT_EQ(FramesWhere(probe->up).size(), 1u);
  }
}

TEST_F(InputFixture, ScriptedAxisHoldsEndAfterTheirSeconds) {
  Joystick& stick = MakeStick();
  struct Case {
    const char* name;
    std::function<glm::vec2()> read;
  };
  const std::vector<Case> cases = {
      {"Joystick", [&] { return stick.Value(); }},
      {"Touchpad", [&] { return TouchKit::GetAxis("Touchpad"); }},
      {"Strafe", [&] { return glm::vec2(VirtualInput::GetAxis("Strafe"), 0.f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<glm::vec2> seen;
    probe->act = [&](int) { seen.push_back(c.read()); };
    // The value passes through the stick unchanged: both parts lie outside the dead zone and the
    // length, about 0.71, is under 1. It applies in full from the first frame, without the
    // keyboard's ramp.
    in.HoldAxis(c.name, glm::vec2(0.5f, -0.5f), 0.5);
    Frames(40);
    int nonZero = 0;
    for (auto& v : seen) nonZero += v != glm::vec2(0.f);
    // 0.5 s at 60 frames a second is 30, and the ten frames left over show the hold ending.
    EXPECT_EQ(nonZero, 30);
    EXPECT_EQ(seen.front().x, 0.5f);
    EXPECT_EQ(seen.back(), glm::vec2(0.f));
  }
}

// --- axes -----------------------------------------------------------------------

TEST_F(InputFixture, AxisPrefersPlatformThenFirstNonZeroVirtual) {
  struct Case {
    const char* what;
    float platform;
    std::vector<float> virtuals;  // in registration order
    float expected;
  };
  const std::vector<Case> cases = {
      {"platform wins when not zero", -0.4f, {0.9f}, -0.4f},
      {"zero platform falls through to the virtual axis", 0.f, {0.9f}, 0.9f},
      {"first non-zero virtual, not the first registered", 0.f, {0.f, 0.3f, -0.7f}, 0.3f},
      {"nothing at all", 0.f, {0.f, 0.f}, 0.f},
      {"no axes registered", 0.f, {}, 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A bare InputState without a runtime, so no keyboard, stick or script can add to the axis.
    InputState s;
    s.SetPlatformAxis("Horizontal", c.platform);
    for (float v : c.virtuals) s.SetVirtualAxis(s.RegisterVirtualAxis("Horizontal"), v);
    s.SetVirtualAxis(s.RegisterVirtualAxis("Vertical"), 0.5f);  // another name never leaks in
    EXPECT_FLOAT_EQ(s.GetAxis("Horizontal"), c.expected);
  }
  InputState s;
  int a = s.RegisterVirtualAxis("Horizontal");
  s.SetVirtualAxis(s.RegisterVirtualAxis("Horizontal"), 0.2f);
  s.SetVirtualAxis(a, 0.6f);
  // While registered, this axis came first with 0.6. Removing it must uncover the second one's 0.2
  // and leave that one's handle valid.
  s.UnregisterVirtualAxis(a);
  EXPECT_FLOAT_EQ(s.GetAxis("Horizontal"), 0.2f);
}

TEST_F(InputFixture, KeyboardAxisRampsAndDrivesTheJoystick) {
  Joystick& stick = MakeStick();
  std::vector<float> h;
  probe->act = [&](int) { h.push_back(VirtualInput::GetAxis("Horizontal")); };
  in.HandleEvent(Key(SDLK_d, SDL_SCANCODE_D, true));
  Frames(8);
  EXPECT_GT(h[0], 0.f);
  // One frame must not reach half way, which shows the ramp; eight frames are enough to reach the
  // full 1.
  EXPECT_LT(h[0], 0.5f);
  EXPECT_FLOAT_EQ(h.back(), 1.f);
  EXPECT_FLOAT_EQ(stick.Horizontal(), 1.f);
  EXPECT_EQ(TouchKit::GetAxis("Joystick"), glm::vec2(1.f, 0.f));
  // Both ways at once cancel; reversing starts from the centre, not from +1.
  in.HandleEvent(Key(SDLK_a, SDL_SCANCODE_A, true));
  Frames(8);
  EXPECT_FLOAT_EQ(h.back(), 0.f);
  in.HandleEvent(Key(SDLK_d, SDL_SCANCODE_D, false));
  Frames(1);
  // One frame after D is let go the value is already below zero but above -0.5. A ramp starting
  // from +1 could not have crossed over so soon.
  EXPECT_LT(h.back(), 0.f);
  EXPECT_GT(h.back(), -0.5f);
  in.HandleEvent(Key(SDLK_a, SDL_SCANCODE_A, false));
  Frames(8);
  EXPECT_EQ(h.back(), 0.f);
  // Diagonal keys give a round stick, not a faster one.
  in.HandleEvent(Key(SDLK_w, SDL_SCANCODE_W, true));
  in.HandleEvent(Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true));
  Frames(8);
  // Two full axes would make (1, 1), of length 1.41; the stick scales that back to 1.
  EXPECT_NEAR(glm::length(stick.Value()), 1.f, 1e-5f);
}

TEST_F(InputFixture, JoystickDeadZoneAndMirrors) {
  Joystick& stick = MakeStick();
  struct Case {
    glm::vec2 raw;
    glm::vec2 expected;
  };
  const std::vector<Case> cases = {
      {{0.05f, -0.09f}, {0.f, 0.f}},   // inside the dead zone both ways
      {{0.05f, 0.5f}, {0.f, 0.5f}},    // each component on its own
      {{-0.1f, 0.5f}, {-0.1f, 0.5f}},  // the edge of the dead zone is outside it
      {{3.f, 0.f}, {1.f, 0.f}},        // clamped
      {{0.8f, 0.8f}, {0.70710677f, 0.70710677f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raw.x << "," << c.raw.y);
    // No frame runs between setting and reading: the stick's new value reaches both static
    // interfaces at once.
    stick.SetDeflection(c.raw);
    EXPECT_NEAR(stick.Horizontal(), c.expected.x, 1e-6f);
    EXPECT_NEAR(stick.Vertical(), c.expected.y, 1e-6f);
    EXPECT_EQ(TouchKit::GetAxis("Joystick"), stick.Value());
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), stick.Horizontal());
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), stick.Vertical());
  }
  stick.SetDeflection({0.6f, 0.f});
  // An inactive stick reads as zero but keeps its deflection, so switching it on again brings back
  // 0.6.
  stick.gameObject().SetActive(false);
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(TouchKit::GetAxis("Joystick"), glm::vec2(0.f));
  stick.gameObject().SetActive(true);
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.6f);
  rt.world().Destroy(stick.gameObject());
  Frames(1);
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.f);
}

TEST_F(InputFixture, WidgetDeflectionBeatsScriptAndKeyboard) {
  Joystick& stick = MakeStick();
  in.HandleEvent(Key(SDLK_d, SDL_SCANCODE_D, true));
  Frames(8);
  in.HoldAxis("Joystick", {0.f, 0.5f}, 1.0);
  // The script replaces the keyboard's (1, 0) rather than adding to it, so x is 0. The widget's
  // deflection then replaces the script in the same way, although its hold has not run out.
  EXPECT_EQ(stick.Value(), glm::vec2(0.f, 0.5f));
  stick.SetDeflection({-0.3f, 0.f});
  EXPECT_EQ(stick.Value(), glm::vec2(-0.3f, 0.f));
}

// --- look and several controls -----------------------------------------------

TEST_F(InputFixture, MouseDragMovesTheTouchpadForThatFrameOnly) {
  std::vector<glm::vec2> look;
  probe->act = [&](int) { look.push_back(TouchKit::GetAxis("Touchpad")); };
  in.HandleEvent(Motion(10, 4, 0));  // no button: just pointing
  Frames(1);
  in.HandleEvent(Motion(10, 4, SDL_BUTTON_LMASK));
  in.HandleEvent(Motion(10, 0, SDL_BUTTON_LMASK));
  Frames(2);
  in.SetMouseLookBlocked(true);  // the drag began on a UI control
  in.HandleEvent(Motion(10, 4, SDL_BUTTON_LMASK));
  Frames(1);
  const float k = InputState::kLookPerPixel;
  ASSERT_EQ(look.size(), 4u);
  EXPECT_EQ(look[0], glm::vec2(0.f));
  // The two drags before frame 2 add up to 20 px across and 4 down. Frame 3 has no motion and must
  // read zero, or the view would keep turning.
  EXPECT_NEAR(look[1].x, 20 * k, 1e-6f);
  EXPECT_NEAR(look[1].y, -4 * k, 1e-6f);  // dragging down looks down
  EXPECT_EQ(look[2], glm::vec2(0.f));
  EXPECT_EQ(look[3], glm::vec2(0.f));
}

TEST_F(InputFixture, LookSensitivityAndInvertScaleTheLook) {
  Settings s = Settings::Defaults();
  s.lookSensitivity = 2.f;
  s.invertLook = true;
  in.ApplySettings(s);
  glm::vec2 seen(0.f);
  probe->act = [&](int) { seen = TouchKit::GetAxis("Touchpad"); };
  in.AddLookDelta({1.f, 1.f});
  Frames(1);
  const float k = InputState::kLookPerPixel;
  EXPECT_NEAR(seen.x, 2 * k, 1e-6f);
  // Inversion touches y only. A downward delta, negative in the drag test, comes out positive
  // here, and the sensitivity of 2 doubles both parts.
  EXPECT_NEAR(seen.y, 2 * k, 1e-6f);
}

TEST_F(InputFixture, TwoControlsDrivenAtOnce) {
  Joystick& stick = MakeStick();
  probe->button = "jumpBtn";
  glm::vec2 walk(0.f), look(0.f);
  probe->act = [&](int f) {
    // Read before the controls are moved below, so frame 1 sees zeros and the values checked at
    // the end are those of frame 2.
    walk = TouchKit::GetAxis("Joystick");
    look = TouchKit::GetAxis("Touchpad");
    if (f == 1) {
      // Two fingers during one frame: one on the stick, one on the touchpad, then a third taps jump.
      stick.SetDeflection({0.f, 1.f});
      in.SetKitAxis("Touchpad", {0.3f, 0.f});
      in.PressVirtual("jumpBtn");
    }
  };
  Frames(2);
  EXPECT_EQ(walk, glm::vec2(0.f, 1.f));
  EXPECT_EQ(look, glm::vec2(0.3f, 0.f));
  EXPECT_EQ(FramesWhere(probe->down), (std::vector<int>{2}));
}

}  // namespace
