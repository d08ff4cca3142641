/*
 * Merges key and mouse events, on-screen controls and scripts into named buttons and axes.
 * Platform keys change a button as their event arrives, while virtual presses and releases wait in
 * a queue that PollInput drains, at most one effective change per button a frame. Both paths meet
 * in Changed, which raises the down and up flags, and EndFrame clears those flags and the look
 * deltas, so game code has to read between the two. PollInput also ramps the keyboard axes and
 * ends expired holds.
 */
#include "engine/input/InputState.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/settings/Settings.h"

namespace eng {

namespace {

// Frame times are sums of doubles; a hold of 0.5 s at 1/60 s must cover 30 frames, not 29.
constexpr double kTimeSlack = 1e-6;

// Buttons without a name here give null, which HandleEvent tests before it uses the name as a key.
const char* MouseButtonName(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return "MouseLeft";
    case SDL_BUTTON_RIGHT:
      return "MouseRight";
    case SDL_BUTTON_MIDDLE:
      return "MouseMiddle";
    default:
      return nullptr;
  }
}

}  // namespace

InputState::InputState() = default;

void InputState::ApplySettings(const Settings& settings) {
  std::vector<std::string> warnings;
  // Keys that are down during a reload keep the targets copied into mKeysDown, so their release
  // still undoes what their press did.
  mBindings.Load(settings.bindings, warnings);
  for (const auto& w : warnings) Log::Warning("settings: " + w);
  mLookSensitivity = std::isfinite(settings.lookSensitivity) ? settings.lookSensitivity : 1.f;
  mInvertLook = settings.invertLook;
}

// --- on-screen controls and scripts -------------------------------------

void InputState::Queue(const std::string& name, bool press) {
  // A change made during frame N (or after its end) counts from frame N+1, even
  // when it comes in frame N's poll after this system has polled.
  std::int64_t frame = Time::S().frameCount + 1;
  // Creates the button on first use. A press queued in frame 10 carries frame 11, so a poll still
  // to come in frame 10 leaves it alone.
  mButtons[name].pending.push_back({press, frame});
}

void InputState::PressVirtual(const std::string& name) { Queue(name, true); }

void InputState::ReleaseVirtual(const std::string& name) {
  // A name that was never used has nothing to release, and gets no entry for asking.
  if (mButtons.count(name)) Queue(name, false);
}

int InputState::RegisterVirtualAxis(const std::string& name) {
  // Handles start at 1, which leaves 0 free to mean "no virtual axis" in Hold::axisHandle.
  int handle = mNextHandle++;
  mVirtualAxes.push_back({handle, name, 0.f});
  return handle;
}

void InputState::SetVirtualAxis(int handle, float value) {
  for (auto& a : mVirtualAxes)
    if (a.handle == handle) a.value = std::isfinite(value) ? value : 0.f;
}

void InputState::UnregisterVirtualAxis(int handle) {
  std::erase_if(mVirtualAxes, [&](const VirtualAxis& a) { return a.handle == handle; });
}

void InputState::SetKitAxis(const std::string& control, const glm::vec2& value) { mKitAxes[control] = value; }

void InputState::AddKitDelta(const std::string& control, const glm::vec2& delta) { mKitDeltas[control] += delta; }

void InputState::AddLookDelta(const glm::vec2& pixels) {
  // Screen y grows downwards; the look's +y tilts the view up.
  glm::vec2 d(pixels.x, -pixels.y);
  // Several motions in one frame add up. At sensitivity 1 on a screen whose shorter side is 1440,
  // 72 pixels give 72 * 0.05 * 0.5 = 1.8.
  AddKitDelta("Touchpad", PlayerLook(d * kLookPerPixel * mLookScreenScale));
}

void InputState::SetLookScreen(int width, int height) {
  // A size of zero or less, such as a window not laid out yet, falls back to scale 1 instead of
  // dividing by zero.
  int shorter = std::min(width, height);
  mLookScreenScale = shorter > 0 ? kLookReferenceSide / float(shorter) : 1.f;
}

glm::vec2 InputState::PlayerLook(glm::vec2 delta) const {
  delta *= mLookSensitivity;
  if (mInvertLook) delta.y = -delta.y;
  return delta;
}

// --- the platform's own input ---------------------------------------------

void InputState::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.repeat) return;  // holding a key never repeats a press
      ApplyKey(SDL_GetKeyName(event.key.keysym.sym), SDL_GetScancodeName(event.key.keysym.scancode),
               event.type == SDL_KEYDOWN);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;  // fingers come through the UI
      const char* name = MouseButtonName(event.button.button);
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      glm::vec2 at(float(event.button.x), float(event.button.y));
      // The filter is asked on presses only, so a release is never taken for the UI's and can
      // always end a gesture in progress.
      bool onUi = down && mUiPressFilter && mUiPressFilter(at);
      // A gesture that began on the look must see its release wherever that lands, hence the
      // Pressed test. A left press the UI took starts no gesture; its release goes on to ApplyKey,
      // which finds no such key down and does nothing.
      if (event.button.button == SDL_BUTTON_LEFT && (mLeftClick.Pressed() || (down && !onUi))) {
        // The left button also drag-looks: what it is bound to comes with a click
        // alone, once, as an on-screen press would; a long press or a drag only looks.
        if (down) {
          mLeftClick.Press(event.button.timestamp, at);
        } else if (mLeftClick.Release(event.button.timestamp, at)) {
          // Axis targets are passed over: a click has no duration in which an axis could be held.
          for (const auto& t : mBindings.For(name))
            if (t.direction == 0 && (!mKeyButtonFilter || mKeyButtonFilter(t.name))) Press(t.name);
        }
      } else if (name && !onUi) {
        ApplyKey(name, name, down);
      }
      // The block lasts for one drag. It is lifted at the left button's release, whoever took the
      // press.
      if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) mMouseLookBlocked = false;
      return;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      mLeftClick.Move(glm::vec2(float(event.motion.x), float(event.motion.y)));
      bool captured = SDL_GetRelativeMouseMode() == SDL_TRUE;
      // With the mouse captured, motion turns the look without a button, and the UI's block does
      // not apply.
      bool dragging = (event.motion.state & SDL_BUTTON_LMASK) && !mMouseLookBlocked;
      if (captured || dragging) AddLookDelta(glm::vec2(float(event.motion.xrel), float(event.motion.yrel)));
      return;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window has focus never reach us.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
      return;
    default:
      return;
  }
}

// Turns one key change into button and axis counts. The press stores its targets under the key's
// normalised label, and the release replays that stored list instead of looking the bindings up
// again. The counts therefore stay balanced even if the bindings or the filter's answers change
// while the key is held.
void InputState::ApplyKey(const std::string& keyName, const std::string& scanName, bool down) {
  std::string key = KeyBindings::Normalise(keyName);
  if (down) {
    if (mKeysDown.count(key)) return;
    const auto* targets = &mBindings.For(keyName);
    // Letters follow the key's label; if the label is unbound, its position (WASD on any layout).
    if (targets->empty()) targets = &mBindings.For(scanName);
    if (targets->empty()) return;
    // A copy, because the filter removes entries and the bindings themselves must stay whole.
    std::vector<KeyBindings::Target> live = *targets;
    if (mKeyButtonFilter)
      std::erase_if(live, [&](const KeyBindings::Target& t) { return t.direction == 0 && !mKeyButtonFilter(t.name); });
    // Held even when it drives nothing now, so its repeats and release stay silent.
    mKeysDown[key] = std::move(live);
  }
  auto it = mKeysDown.find(key);
  if (it == mKeysDown.end()) return;
  for (const auto& t : it->second) {
    if (t.direction == 0) {
      SetPlatformButton(t.name, down);
    } else {
      // Counts and not flags: with D and Right both bound to Horizontal+, letting go of one leaves
      // plus at 1 and the axis stays deflected.
      KeyAxis& a = mKeyAxes[t.name];
      int& count = t.direction > 0 ? a.plus : a.minus;
      count = std::max(0, count + (down ? 1 : -1));
    }
  }
  if (!down) mKeysDown.erase(it);
}

void InputState::ReleaseAllKeys() {
  while (!mKeysDown.empty()) {
    // Copied because ApplyKey erases the map entry that holds the string. The stored key is
    // already normalised, so ApplyKey finds it again and the loop ends. On-screen and scripted
    // holds are left alone.
    std::string key = mKeysDown.begin()->first;
    ApplyKey(key, key, false);
  }
}

// Compares the button as a whole before and after a change. If a key holds "Jump" and an on-screen
// press joins in, Held was already true, so no second down is raised; up comes when the last of
// them lets go.
void InputState::Changed(Button& b, bool wasHeld) {
  if (!wasHeld && b.Held()) b.down = true;
  if (wasHeld && !b.Held()) b.up = true;
}

void InputState::SetPlatformButton(const std::string& name, bool down) {
  Button& b = mButtons[name];
  bool was = b.Held();
  b.keysHeld = std::max(0, b.keysHeld + (down ? 1 : -1));
  Changed(b, was);
}

void InputState::SetPlatformAxis(const std::string& name, float value) {
  mPlatformAxes[name] = std::isfinite(value) ? value : 0.f;
}

// --- scripts ----------------------------------------------------------------

bool InputState::IsKitControl(const std::string& name) const {
  // Any name given to SetKitAxis counts as a kit control from then on; other unknown names are
  // treated as virtual axes by HoldAxis.
  return name == "Touchpad" || name == "Joystick" || mKitAxes.count(name) || StickNamed(name);
}

void InputState::HoldAxis(const std::string& name, const glm::vec2& value, double seconds) {
  Hold h{name, value, Time::S().time + std::max(0.0, seconds)};
  if (!IsKitControl(name)) {
    h.axisHandle = RegisterVirtualAxis(name);
    SetVirtualAxis(h.axisHandle, value.x);
  }
  // A new hold on the same name replaces the old one.
  std::erase_if(mHolds, [&](const Hold& o) {
    // The new hold is not in the list yet, and its axis has a handle of its own, so only the older
    // hold and its axis go.
    if (o.name != name) return false;
    if (o.axisHandle) UnregisterVirtualAxis(o.axisHandle);
    return true;
  });
  mHolds.push_back(h);
}

void InputState::Press(const std::string& name, double seconds) {
  PressVirtual(name);
  // Kept on the button until PollInput applies the queued press, since the hold's time runs from
  // that frame and not from this call.
  mButtons[name].holdFor = std::max(0.0, seconds);
}

// --- reads ------------------------------------------------------------------

bool InputState::GetButtonDown(const std::string& name) const {
  auto it = mButtons.find(name);
  return it != mButtons.end() && it->second.down;
}

bool InputState::GetButton(const std::string& name) const {
  auto it = mButtons.find(name);
  return it != mButtons.end() && it->second.Held();
}

bool InputState::GetButtonUp(const std::string& name) const {
  auto it = mButtons.find(name);
  return it != mButtons.end() && it->second.up;
}

float InputState::GetAxis(const std::string& name) const {
  float platform = 0.f;
  if (auto k = mKeyAxes.find(name); k != mKeyAxes.end()) platform += k->second.value;
  if (auto p = mPlatformAxes.find(name); p != mPlatformAxes.end()) platform += p->second;
  // Clamped after adding: a key at 0.6 and a gamepad at 0.7 read as 1. If the two cancel to
  // exactly 0, the virtual axes get their turn.
  platform = std::clamp(platform, -1.f, 1.f);
  if (platform != 0.f) return platform;
  for (const auto& a : mVirtualAxes) {
    if (a.name != name) continue;
    float v = a.stick ? a.stick->Value()[a.component] : a.value;
    if (v != 0.f) return v;
  }
  return 0.f;
}

glm::vec2 InputState::GetKitAxis(const std::string& control) const {
  // The stick comes first because its Value already takes a script's hold into account. For other
  // controls a hold replaces both the set axis and this frame's deltas, so a held "Touchpad"
  // ignores the mouse.
  if (const Joystick* stick = StickNamed(control)) return stick->Value();
  if (const Hold* h = HoldOn(control)) return h->value;
  glm::vec2 v(0.f);
  if (auto it = mKitAxes.find(control); it != mKitAxes.end()) v += it->second;
  if (auto it = mKitDeltas.find(control); it != mKitDeltas.end()) v += it->second;
  return v;
}

glm::vec2 InputState::KeyboardStick() const {
  glm::vec2 v(0.f);
  if (auto it = mKeyAxes.find("Horizontal"); it != mKeyAxes.end()) v.x = it->second.value;
  if (auto it = mKeyAxes.find("Vertical"); it != mKeyAxes.end()) v.y = it->second.value;
  return v;
}

glm::vec2 InputState::ScriptedStick(const std::string& control) const {
  const Hold* h = HoldOn(control);
  return h ? h->value : glm::vec2(0.f);
}

const InputState::Hold* InputState::HoldOn(const std::string& name) const {
  // Holds with a handle act through their virtual axis and are skipped here. The pointer is good
  // only until mHolds next changes.
  for (const auto& h : mHolds)
    if (h.name == name && !h.axisHandle) return &h;
  return nullptr;
}

const Joystick* InputState::StickNamed(const std::string& control) const {
  for (const Joystick* s : mSticks)
    if (s->controlName == control) return s;
  return nullptr;
}

// --- joysticks --------------------------------------------------------------

void InputState::AddJoystick(Joystick* stick) {
  // Adding a stick twice would mirror it twice into both axes.
  if (std::find(mSticks.begin(), mSticks.end(), stick) != mSticks.end()) return;
  mSticks.push_back(stick);
  for (int i = 0; i < 2; ++i) {
    RegisterVirtualAxis(i == 0 ? "Horizontal" : "Vertical");
    // RegisterVirtualAxis has just appended this entry. The handle is not kept: RemoveJoystick
    // finds the mirrors by their stick pointer.
    mVirtualAxes.back().stick = stick;
    mVirtualAxes.back().component = i;
  }
}

void InputState::RemoveJoystick(Joystick* stick) {
  // The list and the mirrors hold raw pointers, so this has to run before the stick is destroyed.
  std::erase(mSticks, stick);
  std::erase_if(mVirtualAxes, [&](const VirtualAxis& a) { return a.stick == stick; });
}

// --- the frame --------------------------------------------------------------

void InputState::PollInput() {
  const double now = Time::S().time;
  const std::int64_t frame = Time::S().frameCount;
  for (auto& [name, b] : mButtons) {
    bool applied = false;
    // A press and a release both queued for frame 11 are applied in frames 11 and 12, so the press
    // is seen even when the tap was shorter than a frame. Changes that would alter nothing are
    // dropped without using up the frame's turn.
    while (!b.pending.empty() && !applied && b.pending.front().frame <= frame) {
      bool press = b.pending.front().press;
      b.pending.erase(b.pending.begin());
      if (press == b.virtualHeld) continue;  // pressing a held button does not repeat it
      bool was = b.Held();
      b.virtualHeld = press;
      Changed(b, was);
      applied = true;
      if (press && b.holdFor >= 0) {
        // Held for its seconds counted from the start of this frame.
        b.releaseAt = now - Time::S().deltaTime + b.holdFor;
        b.holdFor = -1.0;
      }
    }
    // A scripted press lasts at least the frame it went down in.
    if (!applied && b.virtualHeld && b.releaseAt >= 0 && now > b.releaseAt + kTimeSlack) {
      b.virtualHeld = false;
      b.releaseAt = -1.0;
      Changed(b, true);
    }
  }

  const float step = kKeyAxisRamp * float(Time::S().deltaTime);
  for (auto& [name, a] : mKeyAxes) {
    // Keys held both ways cancel to 0, however many there are on each side.
    float target = float((a.plus > 0) - (a.minus > 0));
    if (target != 0.f && a.value * target < 0.f) a.value = 0.f;  // reversing starts from the centre
    // At 60 frames a second the step is about 0.167, so a full deflection takes six frames. The
    // min and max stop the value at the target instead of overshooting it.
    if (a.value < target)
      a.value = std::min(target, a.value + step);
    else
      a.value = std::max(target, a.value - step);
  }

  std::erase_if(mHolds, [&](const Hold& h) {
    if (now <= h.until + kTimeSlack) return false;
    if (h.axisHandle) UnregisterVirtualAxis(h.axisHandle);
    return true;
  });
}

void InputState::EndFrame() {
  // Queued changes and held states survive; just the one-frame flags are reset.
  for (auto& [name, b] : mButtons) b.down = b.up = false;
  mKitDeltas.clear();
}

}  // namespace eng
