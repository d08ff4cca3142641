#pragma once
// The root of a scene's on-screen movement controls (joystick, look pad, jump,
// fire). They are shown on touch screens (a touch device is present, or a
// finger has touched the window) and, on the desktop, unless the player's
// settings hide them (showTouchControls).
//
// Hiding never deactivates anything: the joystick under the root must go on
// mirroring the keyboard, and game code may show or hide single buttons under
// it. A hidden root is simply neither drawn nor hit, and any finger or mouse
// holding one of its controls lets go, without a click. Buttons that tell the
// player which action is available (pick, put, enter) belong outside the root.

#include "engine/core/Component.h"

namespace eng {

class OnScreenControls : public Component {
 public:
  /// Whether the controls are drawn and take touches this frame.
  bool Shown() const { return mShown; }

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
  bool mShown = true;
};

}  // namespace eng
