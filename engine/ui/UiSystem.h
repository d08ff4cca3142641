#pragma once
// The UI of one runtime: canvases, layout, hit testing per pointer (topmost
// first) and presses. Each pointer (a finger, or the mouse as id -1) belongs
// to the control it first touched until it is lifted: a button, the joystick
// widget, a touchpad area, a slider or a toggle. So one finger walks while
// another looks, and a touch taken by a button never moves the look.
//
// Draw and hit order: canvases by sortingOrder, then each canvas's objects
// depth first (parents below children, later siblings above earlier ones).
// Hidden objects and images with raycastTarget off take no hits; an image
// that does take hits blocks what lies below it. Pointer positions are in
// window pixels; the canvas scales from its 1280x720 reference.

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

union SDL_Event;

namespace eng {

class InputState;
struct Settings;
class Button;
class Canvas;
class UiPainter;
struct UiDrawList;

/// What lies topmost under a point.
struct UiHit {
  GameObject* object = nullptr;  // the topmost element that takes hits
  Component* control = nullptr;  // the control it belongs to (itself or an ancestor), or nullptr
};

class UiSystem : public EngineSystem {
 public:
  UiSystem(World& world, InputState& input);
  ~UiSystem() override;

  void SetScreenSize(int width, int height);
  glm::ivec2 ScreenSize() const { return mScreen; }
  /// Window pixels per SDL mouse unit (high-DPI windows report mouse points).
  void SetPointerScale(const glm::vec2& scale) { mPointerScale = scale; }

  /// Pointer (finger or mouse) events in window pixels; id -1 is the mouse.
  void PointerDown(long long id, const glm::vec2& pixel);
  void PointerMove(long long id, const glm::vec2& pixel);
  void PointerUp(long long id, const glm::vec2& pixel);
  /// SDL mouse and finger events; anything else is ignored.
  void HandleEvent(const SDL_Event& event);
  /// Whether a control holds that pointer now.
  bool OwnsPointer(long long id) const { return mPointers.count(id) > 0; }
  /// Lets go, without a click, of every pointer held by a control at or under `root`.
  void ReleaseUnder(const GameObject& root);

  /// A touch screen: SDL reports a touch device, or a finger has come down.
  bool TouchScreen() const;
  /// On-screen movement controls are wanted on a touch screen, and on the
  /// desktop unless the player's settings hide them.
  bool OnScreenControlsWanted() const;
  /// Press and release the button on the object at `path` through the hit test,
  /// at its centre. False with a message when it is hidden, covered or absent.
  bool ClickAt(const std::string& path, std::string& error);

  /// Whether the virtual button `name` may be pressed from a key: true unless the
  /// loaded scenes hold on-screen buttons for it and every one of them is hidden.
  bool VirtualButtonAvailable(const std::string& name) const;

  /// The topmost element under a point in window pixels.
  UiHit HitTest(const glm::vec2& pixel) const;
  /// Whether a mouse press there belongs to the UI: it lands on something that
  /// takes hits (a control or a blocking panel), except a touchpad area, which
  /// stands for the 3D view (a click there is a click on the world).
  bool TakesMousePress(const glm::vec2& pixel) const;
  /// An element's rect in window pixels, through its canvas's scale.
  Rect PixelRect(const GameObject& object) const;
  /// Window pixels per canvas unit for the canvas that holds `object` (1 outside any canvas).
  float ScaleOf(const GameObject& object) const;
  /// Visits every shown element in draw order with its root canvas.
  void ForEachElement(const std::function<void(GameObject&, const Canvas&)>& fn) const;
  /// Fills `list` with this frame's UI in window pixels.
  void BuildDrawList(UiDrawList& list);
  /// Bakes the font off the main thread while the window opens.
  void PrefetchFont();
  /// The player's settings, read live (whether the on-screen controls show).
  void SetSettings(const Settings* settings) { mSettings = settings; }
  /// Adds the fingers' motion since the last call to their touchpad axes for
  /// this frame; the window calls it after pumping events, so the look has no
  /// frame of delay. The mouse over a touchpad is left to the input layer's
  /// own drag-look; on any other control it blocks that look.
  void PublishPointerMotion();

  void PollInput() override;
  void OnObjectDeactivated(GameObject& object) override;
  void OnComponentDestroyed(Component& component) override;

  static UiSystem* Current() { return sCurrent; }
  static void SetCurrent(UiSystem* s) { sCurrent = s; }

 private:
  enum class Kind { Button, Joystick, Touchpad, Slider, Toggle };
  struct Pointer {
    Kind kind;
    Ref<Component> control;
    std::string virtualButton;  // released with the pointer
    glm::vec2 last{0.f};        // canvas units
    glm::vec2 motion{0.f};      // since the last publish, canvas units, y down
  };
  void Release(long long id, const glm::vec2* pixel);
  bool HeldByOther(long long id, const Component* control) const;
  glm::vec2 ToCanvas(const Component& control, const glm::vec2& pixel) const;

  World& mWorld;
  InputState& mInput;
  glm::ivec2 mScreen{1280, 720};
  glm::vec2 mPointerScale{1.f, 1.f};
  std::map<long long, Pointer> mPointers;
  bool mTouchSeen = false;
  const Settings* mSettings = nullptr;  // the player's live settings; none: controls shown
  std::unique_ptr<UiPainter> mPainter;
  static inline UiSystem* sCurrent = nullptr;
};

}  // namespace eng
