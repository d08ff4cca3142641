#pragma once
// The SDL2 window with an OpenGL 3.3 core context (GLES 3 where only that is
// offered), and the renderer that draws the scene and the UI into it each
// frame. It also polls SDL events into the input layer and the UI.
//
// Keys of its own: F1 debug overlay, F3 overdraw view, F11 fullscreen, F12
// screenshot into the data folder. Minimised or without focus the game is paused, as a phone app
// in the background.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/GpuTimer.h"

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
  std::string screenshotPath;      // --screenshot FILE
  long long screenshotFrame = -1;  // after this many frames (1 when unset)
  std::string dataDir;             // F12 screenshots land here
  bool hidden = false;             // draw without showing the window
  bool keepFrames = false;         // tests: read every frame back for LastFrame()
  float renderScale = 0;           // of the 3D scene, 0.5..1; 0: chosen from the screen's size
  bool overdraw = false;           // start in the overdraw view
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

  /// Drawable size in pixels.
  glm::ivec2 Size() const;
  /// Resizes the window (tests, settings).
  void Resize(int width, int height);
  /// The last presented frame as RGBA rows, top row first.
  std::vector<unsigned char> LastFrame() const;
  /// Reads every frame back from now on (tests of a window the runtime opened).
  void KeepFrames(bool keep);
  /// Writes the last frame as a PNG; false with a message naming the file.
  bool SaveScreenshot(const std::string& path, std::string& error) const;
  void SetOverlaySources(OverlaySources sources);
  /// The context came back empty after a loss: the next frame makes every
  /// GL object again (meshes from their shapes, textures from the pictures).
  void ReloadGraphics();
  bool IsGles() const;
  const FrameTimings& Timings() const;
  /// GPU time per pass, a few frames old; not valid where the driver cannot time.
  GpuPassTimes GpuTimes() const;
  /// The 3D scene's scale, 0.5..1; 0 picks it from the screen's size (the default).
  void SetRenderScale(float scale);
  /// The scale the scene is drawn at now.
  float SceneScale() const;
  void SetOverdrawView(bool on);
  bool OverdrawView() const;
  /// Frames presented so far.
  long long FrameCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
