/*
 * Turns mouse, finger and script pointers into presses, drags and clicks on UI controls. An event
 * becomes window pixels, a hit test finds the topmost element and its control, and a down event
 * stores a hold in mPointers under the pointer's id; moves and lifts act only through that hold. A
 * hold ends in Release, or in OnComponentDestroyed when its control dies first. Touchpad motion
 * piles up in the hold until PublishPointerMotion passes it to the input layer. Hit tests walk the
 * elements in draw order, so the last one visited wins.
 */
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/InputState.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/JoystickWidget.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchpadArea.h"
#include "engine/ui/UiPainter.h"

namespace eng {

namespace {

constexpr long long kMouse = -1;
// Negative like the mouse's id, so a scripted click is not taken for a finger and does not set
// mTouchSeen.
constexpr long long kScriptPointer = -2;

// The control component on this very object, enabled, or nullptr.
Component* ControlOn(const GameObject& o) {
  for (auto& c : o.components()) {
    if (!c->IsAlive() || !c->IsEnabled()) continue;
    Component* p = c.get();
    if (dynamic_cast<Button*>(p) || dynamic_cast<JoystickWidget*>(p) || dynamic_cast<TouchpadArea*>(p) ||
        dynamic_cast<Slider*>(p) || dynamic_cast<Toggle*>(p))
      return p;
  }
  return nullptr;
}

// A control takes hits over its whole rect even without an image; an image does so only while
// enabled with raycastTarget on.
bool TakesHits(const GameObject& o) {
  if (!o.GetComponent<RectTransform>()) return false;
  if (ControlOn(o)) return true;
  for (Image* img : o.GetComponents<Image>())
    if (img->IsEnabled() && img->raycastTarget) return true;
  return false;
}

// An on-screen controls root that is hidden now.
bool HiddenControlsRoot(const GameObject& o) {
  auto* c = o.GetComponent<OnScreenControls>();
  return c && c->IsEnabled() && !c->Shown();
}

bool InHiddenControls(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (HiddenControlsRoot(t->gameObject())) return true;
  return false;
}

// Climbs to the top instead of stopping at the first match, so a nested canvas yields to the
// outermost one, which sets the scale and sorting order.
const Canvas* RootCanvas(const GameObject& o) {
  const Canvas* found = nullptr;
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace

// The press filter gets SDL mouse units, hence the scaling to window pixels. Both filters capture
// this, so the destructor has to clear them before the object goes.
UiSystem::UiSystem(World& world, InputState& input)
    : mWorld(world), mInput(input), mPainter(std::make_unique<UiPainter>()) {
  mInput.SetUiPressFilter([this](const glm::vec2& mouse) { return TakesMousePress(mouse * mPointerScale); });
  mInput.SetKeyButtonFilter([this](const std::string& name) { return VirtualButtonAvailable(name); });
}
UiSystem::~UiSystem() {
  mInput.SetUiPressFilter(nullptr);
  mInput.SetKeyButtonFilter(nullptr);
}

// Only activeInHierarchy counts here, so a hidden on-screen controls root does not by itself block
// the key. With no button of that name the key stays available.
bool UiSystem::VirtualButtonAvailable(const std::string& name) const {
  bool hidden = false;
  for (const Button* b : mWorld.FindObjectsOfType<Button>(true)) {
    if (b->virtualButton != name) continue;
    if (b->gameObject().activeInHierarchy()) return true;
    hidden = true;
  }
  return !hidden;
}

// At least 1 pixel each way, so a window of size zero never gives the canvas scale an empty
// screen.
void UiSystem::SetScreenSize(int width, int height) {
  mScreen = {std::max(width, 1), std::max(height, 1)};
  mInput.SetLookScreen(mScreen.x, mScreen.y);
}

void UiSystem::ForEachElement(const std::function<void(GameObject&, const Canvas&)>& fn) const {
  std::vector<Canvas*> roots;
  mWorld.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    auto* c = o.GetComponent<Canvas>();
    // Nested canvases are no roots of their own: the walk reaches them as children, and their
    // sortingOrder plays no part.
    if (c && c->IsEnabled() && RootCanvas(o) == c) roots.push_back(c);
  });
  // Stable, so canvases of equal sortingOrder keep the order in which the world visits them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::function<void(GameObject&, const Canvas&)> walk = [&](GameObject& o, const Canvas& canvas) {
    if (!o.activeSelf() || !o.IsAlive()) return;
    // Skips the whole subtree, which also keeps hidden on-screen controls out of hit tests.
    if (HiddenControlsRoot(o)) return;
    fn(o, canvas);
    // Copy: a visit may not reparent, but keep the walk safe if it does.
    auto children = o.transform().children();
    for (Transform* child : children) walk(child->gameObject(), canvas);
  };
  for (Canvas* c : roots) walk(c->gameObject(), *c);
}

float UiSystem::ScaleOf(const GameObject& object) const {
  const Canvas* c = RootCanvas(object);
  return c ? c->ScaleFactor(mScreen) : 1.f;
}

// Canvas units times the canvas scale: at scale 1.5, x 100 and width 200 become 150 and 300.
// Without a RectTransform the result is a default Rect, scaled.
Rect UiSystem::PixelRect(const GameObject& object) const {
  auto* rt = object.GetComponent<RectTransform>();
  Rect r = rt ? rt->WorldRect() : Rect{};
  float s = ScaleOf(object);
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

UiHit UiSystem::HitTest(const glm::vec2& pixel) const {
  UiHit hit;
  ForEachElement([&](GameObject& o, const Canvas&) {
    // Each later match replaces the earlier one, since later elements are drawn above.
    if (TakesHits(o) && PixelRect(o).Contains(pixel)) hit.object = &o;
  });
  if (!hit.object) return hit;
  // Climbs from the hit element to its control, so a press on an image inside a button goes to the
  // button. It stops after the first object with a canvas; a blocking panel with no control on the
  // way leaves control null.
  for (const Transform* t = &hit.object->transform(); t && !hit.control; t = t->parent()) {
    hit.control = ControlOn(t->gameObject());
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return hit;
}

bool UiSystem::TakesMousePress(const glm::vec2& pixel) const {
  UiHit hit = HitTest(pixel);
  return hit.object && !dynamic_cast<TouchpadArea*>(hit.control);
}

glm::vec2 UiSystem::ToCanvas(const Component& control, const glm::vec2& pixel) const {
  return pixel / ScaleOf(control.gameObject());
}

bool UiSystem::TouchScreen() const { return mTouchSeen || SDL_GetNumTouchDevices() > 0; }

bool UiSystem::OnScreenControlsWanted() const {
  if (TouchScreen()) return true;
  return !mSettings || mSettings->showTouchControls;
}

// Ids are collected first because Release erases from mPointers, which must not happen during the
// loop over it.
void UiSystem::ReleaseUnder(const GameObject& root) {
  std::vector<long long> lost;
  for (auto& [id, p] : mPointers) {
    Component* c = p.control.Get();
    for (const Transform* t = c ? &c->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == &root) {
        lost.push_back(id);
        break;
      }
  }
  for (long long id : lost) Release(id, nullptr);
}

void UiSystem::PointerDown(long long id, const glm::vec2& pixel) {
  if (id >= 0) mTouchSeen = true;                 // fingers; the mouse and scripts have negative ids
  if (mPointers.count(id)) Release(id, nullptr);  // a lost up event: start over
  UiHit hit = HitTest(pixel);
  if (!hit.control) return;  // on nothing, or on a blocking panel
  if (id == kMouse) {
    // The input layer drag-looks with the mouse: leave it the look pad, keep it off every other control.
    if (dynamic_cast<TouchpadArea*>(hit.control)) return;
    // Set before the interactable checks below, so a disabled button keeps the mouse look blocked
    // as well.
    mInput.SetMouseLookBlocked(true);
  }
  Pointer p;
  p.control.Reset(hit.control);
  p.last = ToCanvas(*hit.control, pixel);
  if (auto* b = dynamic_cast<Button*>(hit.control)) {
    // Returning before the hold is stored means later moves and the lift of this pointer do
    // nothing.
    if (!b->interactable) return;
    p.kind = Kind::Button;
    p.virtualButton = b->virtualButton;
    b->SetPressed(true);
    // The virtual button goes down with the first pointer on this control only; Release lets it go
    // with the last.
    if (!p.virtualButton.empty() && !HeldByOther(id, b)) mInput.PressVirtual(p.virtualButton);
  } else if (auto* j = dynamic_cast<JoystickWidget*>(hit.control)) {
    p.kind = Kind::Joystick;
    auto* rt = j->GetComponent<RectTransform>();
    j->Deflect(j->DeflectionAt(rt->WorldRect(), p.last));
  } else if (dynamic_cast<TouchpadArea*>(hit.control)) {
    p.kind = Kind::Touchpad;
  } else if (auto* s = dynamic_cast<Slider*>(hit.control)) {
    if (!s->interactable) return;
    p.kind = Kind::Slider;
    s->SetValue(s->ValueAt(s->GetComponent<RectTransform>()->WorldRect(), p.last.x));
  } else if (auto* t = dynamic_cast<Toggle*>(hit.control)) {
    if (!t->interactable) return;
    p.kind = Kind::Toggle;
  }
  mPointers[id] = std::move(p);
}

void UiSystem::PointerMove(long long id, const glm::vec2& pixel) {
  auto it = mPointers.find(id);
  if (it == mPointers.end()) return;
  Pointer& p = it->second;
  Component* c = p.control.Get();
  // The control died while held. Release still frees the virtual button, whose name is kept in the
  // hold for this case.
  if (!c) {
    Release(id, nullptr);
    return;
  }
  glm::vec2 at = ToCanvas(*c, pixel);
  // Added up rather than replaced, as several moves can arrive between two publishes.
  p.motion += at - p.last;
  p.last = at;
  if (p.kind == Kind::Joystick) {
    auto* j = static_cast<JoystickWidget*>(c);
    j->Deflect(j->DeflectionAt(j->GetComponent<RectTransform>()->WorldRect(), at));
  } else if (p.kind == Kind::Slider) {
    auto* s = static_cast<Slider*>(c);
    s->SetValue(s->ValueAt(s->GetComponent<RectTransform>()->WorldRect(), at.x));
  }
}

void UiSystem::PointerUp(long long id, const glm::vec2& pixel) { Release(id, &pixel); }

bool UiSystem::HeldByOther(long long id, const Component* control) const {
  for (auto& [other, p] : mPointers)
    if (other != id && p.control.Get() == control) return true;
  return false;
}

// Ends a pointer's hold; with a position, a release inside clicks.
void UiSystem::Release(long long id, const glm::vec2* pixel) {
  auto it = mPointers.find(id);
  if (it == mPointers.end()) return;
  Pointer p = std::move(it->second);
  // Erased before any control is called, so a click that hides its own button finds no hold of
  // this pointer left to release.
  mPointers.erase(it);
  Component* c = p.control.Get();
  bool shared = c && HeldByOther(id, c);
  if (!p.virtualButton.empty() && !shared) mInput.ReleaseVirtual(p.virtualButton);
  if (!c) return;
  // A click needs a position, an active object, and the control still topmost there; a lift over
  // something covering it does not count.
  bool inside = pixel && c->gameObject().activeInHierarchy() && PixelRect(c->gameObject()).Contains(*pixel) &&
                HitTest(*pixel).control == c;
  switch (p.kind) {
    case Kind::Button: {
      auto* b = static_cast<Button*>(c);
      // With two fingers on one button, the first lift leaves it pressed, yet each finger lifted
      // inside clicks.
      if (!shared) b->SetPressed(false);
      if (inside) b->Click();
      break;
    }
    case Kind::Joystick:
      if (!shared) static_cast<JoystickWidget*>(c)->Deflect(glm::vec2(0.f));
      break;
    case Kind::Toggle: {
      auto* t = static_cast<Toggle*>(c);
      // Checked again at the lift, since the toggle may have been disabled while held.
      if (inside && t->interactable && t->IsActiveAndEnabled()) t->Flip();
      break;
    }
    case Kind::Touchpad:
    case Kind::Slider:
      break;
  }
}

void UiSystem::PublishPointerMotion() {
  for (auto& [id, p] : mPointers) {
    if (p.kind != Kind::Touchpad) continue;
    auto* pad = static_cast<TouchpadArea*>(p.control.Get());
    if (pad && p.motion != glm::vec2(0.f)) {
      // Canvas units to screen pixels, then scaled to the screen: a finger across the screen turns the
      // same on any phone; the player's sensitivity and invert-look on top.
      glm::vec2 pixels = p.motion * ScaleOf(pad->gameObject());
      // Motion has y down and the look has y up. A drag of (10, -4) canvas units at scale 1.5 is
      // (15, -6) pixels and gives (15, 6) before the screen scale and sensitivity.
      glm::vec2 look = glm::vec2(pixels.x, -pixels.y) * mInput.LookScreenScale() * pad->sensitivity;
      mInput.AddKitDelta(pad->controlName, mInput.PlayerLook(look));
    }
    // Clearing it lets both PollInput and the window call this in one frame without counting
    // motion twice.
    p.motion = glm::vec2(0.f);
  }
}

void UiSystem::PollInput() { PublishPointerMotion(); }

void UiSystem::OnObjectDeactivated(GameObject&) {
  // A control hidden under a finger lets go at once, without a click.
  std::vector<long long> lost;
  for (auto& [id, p] : mPointers) {
    Component* c = p.control.Get();
    if (!c || !c->IsActiveAndEnabled()) lost.push_back(id);
  }
  for (long long id : lost) Release(id, nullptr);
}

// Bypasses Release so that nothing is called on the dying component. If two pointers hold it, the
// first pass sees the other hold and only erases; the second releases the virtual button.
void UiSystem::OnComponentDestroyed(Component& component) {
  std::vector<long long> lost;
  for (auto& [id, p] : mPointers)
    if (p.control.Get() == &component) lost.push_back(id);
  for (long long id : lost) {
    auto& p = mPointers[id];
    if (!p.virtualButton.empty() && !HeldByOther(id, &component)) mInput.ReleaseVirtual(p.virtualButton);
    mPointers.erase(id);
  }
}

void UiSystem::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also sends touches as mouse events under this id; taking them would handle each finger
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      {
        glm::vec2 px = glm::vec2(float(e.button.x), float(e.button.y)) * mPointerScale;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          PointerDown(-1, px);
        else
          PointerUp(-1, px);
      }
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      PointerMove(-1, glm::vec2(float(e.motion.x), float(e.motion.y)) * mPointerScale);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: (0.5, 0.25) on 1280x720 is pixel
      // (640, 180).
      glm::vec2 px(e.tfinger.x * float(mScreen.x), e.tfinger.y * float(mScreen.y));
      long long id = (long long)e.tfinger.fingerId;
      // For example, -1 becomes 17 and -2 becomes 18.
      if (id < 0) id = -id + 16;  // keep clear of the mouse and script ids
      if (e.type == SDL_FINGERDOWN)
        PointerDown(id, px);
      else if (e.type == SDL_FINGERMOTION)
        PointerMove(id, px);
      else
        PointerUp(id, px);
      return;
    }
    default:
      return;
  }
}

// Checks run from absent to covered, so the message names the first obstacle. Nothing is pressed
// unless all of them pass.
bool UiSystem::ClickAt(const std::string& path, std::string& error) {
  GameObject* o = mWorld.FindObject(path);
  if (!o) {
    error = "click " + path + ": no such object";
    return false;
  }
  auto* b = o->GetComponent<Button>();
  if (!b) {
    error = "click " + path + ": the object has no button";
    return false;
  }
  if (!o->activeInHierarchy() || !b->IsEnabled() || InHiddenControls(*o)) {
    error = "click " + path + ": the button is hidden";
    return false;
  }
  if (!RootCanvas(*o)) {
    error = "click " + path + ": the button is on no canvas";
    return false;
  }
  if (!b->interactable) {
    error = "click " + path + ": the button is not interactable";
    return false;
  }
  glm::vec2 centre = PixelRect(*o).Center();
  UiHit hit = HitTest(centre);
  if (hit.control != b) {
    error = "click " + path + ": the button is covered by " + (hit.object ? hit.object->Path() : "nothing") +
            " at its centre";
    return false;
  }
  // Down and up at the same point take the path of a real press, so Release finds it inside and
  // clicks.
  PointerDown(kScriptPointer, centre);
  PointerUp(kScriptPointer, centre);
  return true;
}

void UiSystem::BuildDrawList(UiDrawList& list) { mPainter->Build(*this, list); }

void UiSystem::PrefetchFont() { mPainter->PrefetchFont(); }

}  // namespace eng
