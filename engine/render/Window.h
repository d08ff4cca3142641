#pragma once
// The SDL2 window with an OpenGL 3.3 core context, and the renderer that
// draws the scene and the UI into it each frame. It also polls SDL events
// into the input layer and the UI.

#include <memory>
#include <string>

#include "engine/core/World.h"

namespace eng {

class InputState;
class UiSystem;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int maxFps = 0;  // 0: no cap beyond vsync
  std::string title = "Burrow";
  std::string screenshotPath;  // --screenshot FILE
  long long screenshotFrame = -1;
  std::string dataDir;  // F12 screenshots land here
};

class Window : public EngineSystem {
 public:
  Window(World& world, InputState& input, UiSystem& ui);
  ~Window() override;
  bool Open(const WindowOptions& options, std::string& error);
  bool IsOpen() const;
  bool QuitRequested() const;
  /// Minimised or without focus: the game stops advancing.
  bool Paused() const;

  void PollInput() override;
  void Render() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
