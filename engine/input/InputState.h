#pragma once
// The input layer of one runtime: named buttons and axes of the virtual-input
// manager, the touch-controls kit's named controls, and the platform's own
// keys. Fed by SDL events, by on-screen controls and by scripts; read by game
// code through the VirtualInput and TouchKit facades.
//
// "Went down this frame" is true in exactly one frame per press: the frame
// after the one in which an on-screen control was pressed, or the frame in
// which the platform's own input reports the key down.

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"

union SDL_Event;

namespace eng {

class InputState : public EngineSystem {
 public:
  // --- on-screen controls and scripts feed these ---
  /// An on-screen button (or a script) pressed the named button / kit control.
  void PressVirtual(const std::string& name);
  void ReleaseVirtual(const std::string& name);
  /// A virtual axis registered under `name` by an on-screen control; several
  /// may share a name (the first non-zero one wins).
  int RegisterVirtualAxis(const std::string& name);
  void SetVirtualAxis(int handle, float value);
  void UnregisterVirtualAxis(int handle);
  /// Kit control axis (Touchpad, Joystick): two components.
  void SetKitAxis(const std::string& control, const glm::vec2& value);

  // --- the platform's own input (keyboard, mouse) ---
  void HandleEvent(const SDL_Event& event);
  void SetPlatformButton(const std::string& name, bool down);
  void SetPlatformAxis(const std::string& name, float value);

  // --- scripts ---
  /// Holds a kit axis, the joystick or a virtual axis at (x, y) for `seconds`, then 0.
  void HoldAxis(const std::string& name, const glm::vec2& value, double seconds);
  /// One press (down, then up the next frame) or a press held for `seconds`.
  void Press(const std::string& name, double seconds = 0.0);

  // --- reads ---
  bool GetButtonDown(const std::string& name) const;
  bool GetButton(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  float GetAxis(const std::string& name) const;
  glm::vec2 GetKitAxis(const std::string& control) const;

  // EngineSystem
  void PollInput() override;
  void EndFrame() override;

  static InputState* Current() { return sCurrent; }
  static void SetCurrent(InputState* s) { sCurrent = s; }

 private:
  struct Button {
    bool held = false;
    bool down = false;      // went down this frame
    bool up = false;
    bool pendingDown = false;  // pressed on screen; down from the next frame
    bool pendingUp = false;
    double releaseAt = -1.0;   // scripted holds
  };
  std::map<std::string, Button> mButtons;
  std::map<std::string, float> mPlatformAxes;
  struct VirtualAxis {
    int handle;
    std::string name;
    float value;
  };
  std::vector<VirtualAxis> mVirtualAxes;
  int mNextHandle = 1;
  std::map<std::string, glm::vec2> mKitAxes;
  struct Hold {
    std::string name;
    glm::vec2 value;
    double until;
  };
  std::vector<Hold> mHolds;
  static inline InputState* sCurrent = nullptr;
  friend class InputBindings;
};

/// Virtual-input manager facade ("Pick", "Put", "EnterShelter", "Jump", "Horizontal").
class VirtualInput {
 public:
  static bool GetButtonDown(const std::string& name) { return S() && S()->GetButtonDown(name); }
  static bool GetButton(const std::string& name) { return S() && S()->GetButton(name); }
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
