#pragma once
// The input layer of one runtime: named buttons and axes of the virtual-input
// manager, the touch-controls kit's named controls, and the platform's own
// keys. Fed by SDL events, by on-screen controls and by scripts; read by game
// code through the VirtualInput and TouchKit facades.
//
// Buttons and kit controls share one namespace ("Pick", "Jump", "jumpBtn").
// "Went down this frame" is true in exactly one frame per press: the frame
// after the one in which an on-screen control (or a script) pressed it, or the
// frame in which the platform's own input reports the key down. Holding never
// repeats.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ClickGesture.h"
#include "engine/input/KeyBindings.h"

union SDL_Event;

namespace eng {

struct Settings;
class Joystick;

class InputState : public EngineSystem {
 public:
  /// Look delta per pixel of mouse or finger motion, before the player's sensitivity.
  static constexpr float kLookPerPixel = 0.05f;
  /// The screen side the look per pixel is set for.
  static constexpr float kLookReferenceSide = 720.f;
  /// Keyboard axes ramp towards their target at this many units per second.
  static constexpr float kKeyAxisRamp = 10.f;

  InputState();

  /// Key bindings, look sensitivity and invert-look from the player's settings.
  void ApplySettings(const Settings& settings);
  const KeyBindings& bindings() const { return mBindings; }

  // --- on-screen controls and scripts feed these ---
  /// An on-screen button (or a script) pressed the named button / kit control.
  /// Made during frame N, or between frame N and the next, it is down in frame N+1.
  /// Pressing a held button does nothing.
  void PressVirtual(const std::string& name);
  /// Releases it; a press and release within one frame still give one down.
  void ReleaseVirtual(const std::string& name);
  /// A virtual axis registered under `name` by an on-screen control; several
  /// may share a name (the first registered non-zero one wins).
  int RegisterVirtualAxis(const std::string& name);
  void SetVirtualAxis(int handle, float value);
  void UnregisterVirtualAxis(int handle);
  /// Kit control axis (Touchpad, Joystick): two components, kept until set again.
  void SetKitAxis(const std::string& control, const glm::vec2& value);
  /// Adds to a kit axis for this frame only (a look delta); cleared at the end of the frame.
  void AddKitDelta(const std::string& control, const glm::vec2& delta);
  /// Adds a look motion in pixels (+x right, +y down as on screen) to "Touchpad",
  /// scaled to the screen, by the look sensitivity and flipped by invert-look.
  void AddLookDelta(const glm::vec2& pixels);
  /// The screen pointer motion turns the look on: a drag across its shorter
  /// side turns as far as one across a 720-pixel side, whatever the screen.
  void SetLookScreen(int width, int height);
  /// Look per screen pixel relative to a 720-pixel shorter side (1 there, 0.5 at 1440).
  float LookScreenScale() const { return mLookScreenScale; }
  /// The player's sensitivity and invert-look applied to a look delta (+y up).
  glm::vec2 PlayerLook(glm::vec2 delta) const;

  // --- the platform's own input (keyboard, mouse) ---
  /// Keys and mouse buttons through the bindings; mouse motion while the left
  /// button is held, or while the look is captured, moves the "Touchpad".
  void HandleEvent(const SDL_Event& event);
  /// A platform key bound to `name` went down or up (down now, in this frame).
  void SetPlatformButton(const std::string& name, bool down);
  /// The platform's own smoothed axis (a gamepad, tests); added to the keyboard's.
  void SetPlatformAxis(const std::string& name, float value);
  /// The UI took the mouse (a press on a control): its drags do not move the look.
  void SetMouseLookBlocked(bool blocked) { mMouseLookBlocked = blocked; }
  /// Asked at each mouse-button press with its position in SDL mouse units; when it
  /// answers true the press belongs to the UI and raises none of that button's
  /// bindings (clicking "Pick" never also fires). Its release then releases nothing.
  /// Empty: every press reaches the bindings.
  void SetUiPressFilter(std::function<bool(const glm::vec2&)> takenByUi) { mUiPressFilter = std::move(takenByUi); }
  /// Asked at each key or mouse-button press for every button it is bound to; when it
  /// answers false the press skips that button (the scene hides the on-screen button
  /// that stands for it, so Enter cannot leave the house from outside the hatch zone).
  /// Empty: every bound button is pressed.
  void SetKeyButtonFilter(std::function<bool(const std::string&)> available) {
    mKeyButtonFilter = std::move(available);
  }

  // --- scripts ---
  /// Holds a kit axis, a joystick (by its control name) or a virtual axis at
  /// (x, y) (x alone for a virtual axis) for `seconds` of game time, then 0.
  void HoldAxis(const std::string& name, const glm::vec2& value, double seconds);
  /// One press (down, then up the frame after) or a press held for `seconds`.
  void Press(const std::string& name, double seconds = 0.0);

  // --- reads ---
  bool GetButtonDown(const std::string& name) const;
  bool GetButton(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  /// The platform's smoothed axis when non-zero, else the first registered
  /// non-zero virtual axis of that name, else 0.
  float GetAxis(const std::string& name) const;
  glm::vec2 GetKitAxis(const std::string& control) const;
  /// The keyboard's stick (Horizontal, Vertical), each -1..1, as the joystick reads it.
  glm::vec2 KeyboardStick() const;
  /// A script's hold on the joystick of that control name, or zero.
  glm::vec2 ScriptedStick(const std::string& control) const;

  // --- joysticks mirror themselves through these ---
  void AddJoystick(Joystick* stick);
  void RemoveJoystick(Joystick* stick);

  // EngineSystem
  void PollInput() override;
  void EndFrame() override;

  static InputState* Current() { return sCurrent; }
  static void SetCurrent(InputState* s) { sCurrent = s; }

 private:
  struct Button {
    int keysHeld = 0;          // platform keys bound to it that are down
    bool virtualHeld = false;  // on-screen or scripted hold, once applied
    bool down = false;         // went down this frame
    bool up = false;           // went up this frame
    struct Change {
      bool press;
      std::int64_t frame;  // the first frame whose poll may apply it
    };
    std::vector<Change> pending;  // on-screen presses and releases, applied one a frame
    double holdFor = -1.0;        // scripted press: how long it stays held once applied
    double releaseAt = -1.0;      // scripted press: released after this game time
    bool Held() const { return keysHeld > 0 || virtualHeld; }
  };
  struct KeyAxis {
    int plus = 0, minus = 0;  // bound keys held each way
    float value = 0.f;        // ramped
  };
  struct VirtualAxis {
    int handle;
    std::string name;
    float value;
    const Joystick* stick = nullptr;  // a joystick's mirror: reads its live deflection
    int component = 0;                // 0 horizontal, 1 vertical
  };
  struct Hold {
    std::string name;
    glm::vec2 value;
    double until;
    int axisHandle = 0;  // virtual-axis holds
  };
  void Queue(const std::string& name, bool press);
  void ApplyKey(const std::string& keyName, const std::string& scanName, bool down);
  void ReleaseAllKeys();
  static void Changed(Button& b, bool wasHeld);
  bool IsKitControl(const std::string& name) const;
  const Joystick* StickNamed(const std::string& control) const;
  const Hold* HoldOn(const std::string& name) const;

  KeyBindings mBindings;
  std::map<std::string, std::vector<KeyBindings::Target>> mKeysDown;  // key -> what it drove when pressed
  float mLookSensitivity = 1.f;
  bool mInvertLook = false;
  float mLookScreenScale = 1.f;
  bool mMouseLookBlocked = false;
  ClickGesture mLeftClick;  // a left press on the look: a click, or a drag that only looks
  std::function<bool(const glm::vec2&)> mUiPressFilter;
  std::function<bool(const std::string&)> mKeyButtonFilter;
  std::map<std::string, Button> mButtons;
  std::map<std::string, KeyAxis> mKeyAxes;
  std::map<std::string, float> mPlatformAxes;
  std::vector<VirtualAxis> mVirtualAxes;
  int mNextHandle = 1;
  std::map<std::string, glm::vec2> mKitAxes;
  std::map<std::string, glm::vec2> mKitDeltas;
  std::vector<Hold> mHolds;
  std::vector<Joystick*> mSticks;
  static inline InputState* sCurrent = nullptr;
};

/// Virtual-input manager facade ("Pick", "Put", "EnterShelter", "Jump", "Horizontal").
class VirtualInput {
 public:
  static bool GetButtonDown(const std::string& name) { return S() && S()->GetButtonDown(name); }
  static bool GetButton(const std::string& name) { return S() && S()->GetButton(name); }
  static bool GetButtonUp(const std::string& name) { return S() && S()->GetButtonUp(name); }
  static float GetAxis(const std::string& name) { return S() ? S()->GetAxis(name) : 0.f; }

 private:
  static InputState* S() { return InputState::Current(); }
};

/// Touch-controls kit facade ("Touchpad", "Joystick", "jumpBtn", "fireBtn").
class TouchKit {
 public:
  static glm::vec2 GetAxis(const std::string& control) {
    return InputState::Current() ? InputState::Current()->GetKitAxis(control) : glm::vec2(0.f);
  }
  /// The control went down this frame.
  static bool GetDown(const std::string& control) { return VirtualInput::GetButtonDown(control); }
  /// The control is held this frame.
  static bool GetPress(const std::string& control) { return VirtualInput::GetButton(control); }
};

}  // namespace eng
