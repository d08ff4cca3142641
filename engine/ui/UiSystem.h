#pragma once
// The UI of one runtime: canvases, layout, hit testing per pointer (topmost
// first) and button presses. A touch taken by a button does not also move the
// look. Pointer positions are in window pixels; the canvas scales from its
// 1280x720 reference.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/World.h"

union SDL_Event;

namespace eng {

class InputState;
class Button;

class UiSystem : public EngineSystem {
 public:
  UiSystem(World& world, InputState& input);
  ~UiSystem() override;

  void SetScreenSize(int width, int height);
  glm::ivec2 ScreenSize() const { return mScreen; }
  /// Pointer (finger or mouse) events in window pixels; id -1 is the mouse.
  void PointerDown(long long id, const glm::vec2& pixel);
  void PointerMove(long long id, const glm::vec2& pixel);
  void PointerUp(long long id, const glm::vec2& pixel);
  void HandleEvent(const SDL_Event& event);
  /// Press and release the button on the object at `path` through the hit test,
  /// at its centre. False with a message when it is hidden, covered or absent.
  bool ClickAt(const std::string& path, std::string& error);

  void EndFrame() override;

  static UiSystem* Current() { return sCurrent; }
  static void SetCurrent(UiSystem* s) { sCurrent = s; }

 private:
  World& mWorld;
  InputState& mInput;
  glm::ivec2 mScreen{1280, 720};
  static inline UiSystem* sCurrent = nullptr;
};

}  // namespace eng
