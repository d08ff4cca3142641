/*
 * Opens an SDL window with a GL context and runs each frame's input and drawing through it. Open
 * sets up video, window, context, renderer and overlay in that order, and the destructor releases
 * them in reverse. PollInput drains the event queue into flags, the overlay, the input state and
 * the UI; Render draws scene, UI and overlay, reads the frame back if asked, swaps and waits out
 * the frame cap. ReloadGraphics and F12 only set a field that Render acts on later.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/core/FileStamp.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/input/InputState.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderScale.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace eng {

struct Window::Impl {
  World& world;
  InputState& input;
  UiSystem& ui;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool quit = false;
  bool minimised = false;
  bool focusLost = false;
  bool sdlVideo = false;
  std::unique_ptr<GlRenderer> renderer;  // lives while its context does
  DebugOverlay overlay;
  UiDrawList uiList;
  FrameTimings timings;
  long long frames = 0;
  // Filled only by a readback in Render, so it may be older than the frame on screen. lastSize is
  // the size it was read at and must change with it.
  std::vector<unsigned char> lastFrame;
  glm::ivec2 lastSize{0};
  std::uint64_t lastPresent = 0;
  std::string pendingShot;  // F12: written once the next frame is drawn
  bool reloadGraphics = false;

  // A positive setting is held within the allowed range, while zero or less picks the scale from
  // the drawable size. Render asks each frame, so a new setting or a resized window counts from
  // the next one.
  float SceneScale() const {
    return options.renderScale > 0 ? std::clamp(options.renderScale, RenderScale::kMin, RenderScale::kMax)
                                   : RenderScale::ForScreen(Drawable());
  }

  Impl(World& w, InputState& i, UiSystem& u) : world(w), input(i), ui(u) {}

  glm::ivec2 Drawable() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }
  glm::ivec2 windowedSize{0, 0};  // the size to come back to from fullscreen
  // Window coordinates and pixels differ on high-density screens: a window 1280 wide with 2560
  // pixels gives a pointer scale of 2. A side of zero length falls back to 1, so that nothing is
  // divided by zero.
  void SyncSize() {
    glm::ivec2 d = Drawable();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    ui.SetScreenSize(d.x, d.y);
    ui.SetPointerScale({ww > 0 ? float(d.x) / float(ww) : 1.f, wh > 0 ? float(d.y) / float(wh) : 1.f});
  }
  // True when the video driver draws somewhere a player sees. SDL falls back
  // to its off-screen driver when the display's fails to answer, which with a
  // display named may be a passing hiccup: that display's driver is asked again.
  bool OnRealDisplay() {
    auto offScreen = [] {
      std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      const char* asked = SDL_getenv("SDL_VIDEODRIVER");
      return (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked);
    };
    if (!offScreen()) return true;
    for (auto [variable, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
      if (!SDL_getenv(variable)) continue;
      // When a retry works, its init replaces the one dropped here, so sdlVideo still stands for a
      // single hold on the subsystem. The hint is reset straight after, to steer that one attempt
      // only.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      if (up) return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The subsystem is already given back, so the flag is cleared to keep the destructor from
    // quitting it a second time.
    sdlVideo = false;
    return false;
  }
  // Asks for GL 3.3 core or GLES 3.0 and records which one was granted, as the renderer and the
  // overlay are set up by that flag. On failure gles keeps its value and error carries SDL's
  // reason.
  bool TryContext(bool es, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    context = SDL_GL_CreateContext(window);
    if (!context) {
      error = SDL_GetError();
      return false;
    }
    gles = es;
    return true;
  }
  void Screenshot(const std::string& path) {
    std::string error;
    if (!SavePng(path, error))
      Log::Error(error);
    else
      Log::Info("screenshot written to " + path);
  }
  bool SavePng(const std::string& path, std::string& error) const {
    if (lastFrame.empty()) {
      error = "screenshot " + path + ": no frame has been drawn yet";
      return false;
    }
    // The folder's error code is not looked at; if the file then cannot be written, the PNG call
    // below fails and gives the message.
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) PrivateFile::MakeFolders(parent, ec);
    PrivateFile::Create(path);
    if (!stbi_write_png(path.c_str(), lastSize.x, lastSize.y, 4, lastFrame.data(), lastSize.x * 4)) {
      error = "screenshot " + path + ": cannot write the file";
      return false;
    }
    return true;
  }
};

Window::Window(World& world, InputState& input, UiSystem& ui) : mImpl(std::make_unique<Impl>(world, input, ui)) {}

Window::~Window() {
  Impl& m = *mImpl;
  if (m.context) {
    m.overlay.Shutdown();
    m.renderer.reset();  // GL objects go while their context is current
    // The context is deleted before the window it was made for, and the video subsystem goes last
    // because both depend on it.
    SDL_GL_DeleteContext(m.context);
  }
  if (m.window) SDL_DestroyWindow(m.window);
  if (m.sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const WindowOptions& options, std::string& error) {
  Impl& m = *mImpl;
  m.options = options;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers only
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  m.sdlVideo = true;
  // With no display SDL settles for a driver that draws nowhere, and the game
  // would run unseen for ever; only an explicit SDL_VIDEODRIVER may ask for that.
  if (!m.OnRealDisplay()) {
    error = "cannot open the window: no display found (use --headless to play without one)";
    return false;
  }
  // SDL reads these attributes when it creates a window, so they have to be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!m.window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  std::string coreError, esError;
  if (!m.TryContext(false, coreError) && !m.TryContext(true, esError)) {
    error = "cannot get OpenGL 3.3 (" + coreError + ") or GLES 3 (" + esError + ")";
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  m.renderer = std::make_unique<GlRenderer>();
  if (!m.renderer->Init(m.gles, error)) {
    error = "renderer: " + error;
    return false;
  }
  m.renderer->SetOverdrawView(options.overdraw);
  if (!m.overlay.Init(m.window, m.context, m.gles)) Log::Warning("debug overlay unavailable");
  m.SyncSize();
  Log::Info(std::string("window open: ") + (const char*)glGetString(GL_RENDERER) + ", " +
            (const char*)glGetString(GL_VERSION));
  return true;
}

bool Window::IsOpen() const { return mImpl->window != nullptr; }
bool Window::QuitRequested() const { return mImpl->quit; }
// Two flags, because the events arrive separately: a window that is restored but still without
// focus stays paused.
bool Window::Paused() const { return mImpl->minimised || mImpl->focusLost; }
bool Window::IsGles() const { return mImpl->gles; }
const FrameTimings& Window::Timings() const { return mImpl->timings; }
long long Window::FrameCount() const { return mImpl->frames; }
glm::ivec2 Window::Size() const { return mImpl->Drawable(); }
std::vector<unsigned char> Window::LastFrame() const { return mImpl->lastFrame; }
void Window::KeepFrames(bool keep) { mImpl->options.keepFrames = keep; }
GpuPassTimes Window::GpuTimes() const { return mImpl->renderer ? mImpl->renderer->GpuTimes() : GpuPassTimes{}; }
void Window::SetRenderScale(float scale) { mImpl->options.renderScale = scale; }
float Window::SceneScale() const { return mImpl->SceneScale(); }
// The option is kept as well as passed on, so that a renderer made later by Render starts in the
// same view.
void Window::SetOverdrawView(bool on) {
  mImpl->options.overdraw = on;
  if (mImpl->renderer) mImpl->renderer->SetOverdrawView(on);
}
bool Window::OverdrawView() const { return mImpl->options.overdraw; }
void Window::SetOverlaySources(OverlaySources sources) { mImpl->overlay.SetSources(std::move(sources)); }
void Window::ReloadGraphics() { mImpl->reloadGraphics = true; }

void Window::Resize(int width, int height) {
  if (!mImpl->window) return;
  SDL_SetWindowSize(mImpl->window, width, height);
  mImpl->SyncSize();
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) const { return mImpl->SavePng(path, error); }

void Window::PollInput() {
  Impl& m = *mImpl;
  if (!m.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        m.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
            m.minimised = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            m.minimised = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            m.focusLost = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            m.focusLost = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            m.SyncSize();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            m.quit = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // The window's own keys skip the rest of the loop, so their first press reaches neither
        // the overlay, the game nor the UI. Auto-repeats are left out so that holding a key does
        // not toggle again and again.
        if (!e.key.repeat) {
          if (e.key.keysym.sym == SDLK_F1) {
            m.overlay.Toggle();
            continue;
          }
          if (e.key.keysym.sym == SDLK_F3) {
            SetOverdrawView(!m.options.overdraw);
            continue;
          }
          if (e.key.keysym.sym == SDLK_F11) {
            bool full = SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            // The size is noted before going fullscreen, since afterwards SDL would report the
            // screen's. It stays 0 when the window opened in fullscreen, and then no size is asked
            // for on the way back.
            if (!full) SDL_GetWindowSize(m.window, &m.windowedSize.x, &m.windowedSize.y);
            SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Without a window manager nobody restores the old size: ask for it.
            if (full && m.windowedSize.x > 0) SDL_SetWindowSize(m.window, m.windowedSize.x, m.windowedSize.y);
            m.SyncSize();
            continue;
          }
          if (e.key.keysym.sym == SDLK_F12) {
            m.pendingShot = (std::filesystem::path(m.options.dataDir.empty() ? "." : m.options.dataDir) /
                             ("screenshot-" + FileStamp() + ".png"))
                                .string();
            continue;
          }
        }
        break;
      default:
        break;
    }
    // An event the overlay claims stops here; the others go to both the input state and the UI.
    // Quit and window events come this way too, as their cases only break out of the switch.
    if (m.overlay.ProcessEvent(e)) continue;
    m.input.HandleEvent(e);
    m.ui.HandleEvent(e);
  }
  m.ui.PublishPointerMotion();
}

void Window::Render() {
  Impl& m = *mImpl;
  if (!m.window || !m.renderer) return;
  if (std::exchange(m.reloadGraphics, false)) {
    // The old objects died with the old context; a fresh renderer uploads
    // again on first use what it draws.
    m.renderer.reset();
    m.renderer = std::make_unique<GlRenderer>();
    std::string error;
    if (!m.renderer->Init(m.gles, error)) {
      Log::Error("renderer after a lost context: " + error);
      m.renderer.reset();
      return;
    }
    m.renderer->SetOverdrawView(m.options.overdraw);
    m.overlay.ReloadGraphics();
    Log::Info("graphics made again after a lost context");
  }
  FramePhases& phases = m.world.phases();
  PhaseStopwatch watch;
  glm::ivec2 size = m.Drawable();
  m.ui.SetScreenSize(size.x, size.y);
  m.renderer->SetRenderScale(m.SceneScale());
  m.renderer->DrawScene(m.world, size);
  phases.Cpu(FramePhase::Draw3D) = watch.Lap();
  m.ui.BuildDrawList(m.uiList);
  phases.Cpu(FramePhase::UiBuild) = watch.Lap();
  m.renderer->DrawUi(m.uiList, size);
  m.renderer->EndFrame(size);
  phases.Cpu(FramePhase::UiDraw) = watch.Lap();
  // The GPU's figures are a few frames old: the queries are read once done, never waited on.
  if (GpuPassTimes gpu = m.renderer->GpuTimes(); gpu.valid) {
    phases.Gpu(GpuPass::Scene) = gpu.sceneMs;
    phases.Gpu(GpuPass::Ui) = gpu.uiMs;
  }
  m.timings.sceneDraws = m.renderer->SceneDrawCalls();
  m.timings.uiDraws = m.renderer->UiDrawCalls();
  m.timings.triangles = m.renderer->Triangles();
  m.overlay.Draw(m.world, m.timings);

  ++m.frames;
  // Frames are counted before this test, so 1 means the first one drawn; an unset -1 or a 0 also
  // gives 1.
  long long shotAt = m.options.screenshotFrame > 0 ? m.options.screenshotFrame : 1;
  bool shot = !m.options.screenshotPath.empty() && m.frames == shotAt;
  // Keep the frame for tests and screenshots; reading back costs, so only when asked.
  if (shot || !m.pendingShot.empty() || m.options.keepFrames) {
    // Read before the swap, because the back buffer's contents are undefined after it.
    m.lastFrame = m.renderer->ReadPixels(size);
    m.lastSize = size;
  }
  // This lap is thrown away so that the overlay and the readback are not booked as swap time.
  watch.Lap();
  SDL_GL_SwapWindow(m.window);
  phases.Cpu(FramePhase::Swap) = watch.Lap();
  if (shot) m.Screenshot(m.options.screenshotPath);
  if (!m.pendingShot.empty()) m.Screenshot(std::exchange(m.pendingShot, {}));

  std::uint64_t now = SDL_GetPerformanceCounter();
  double freq = double(SDL_GetPerformanceFrequency());
  if (m.options.maxFps > 0 && m.lastPresent) {
    // With a cap of 50 the budget is 20 ms: a frame that took 12.5 ms sleeps 7, as the fraction is
    // cut off. The clock is read again afterwards so that frameMs includes the wait.
    double budget = 1.0 / m.options.maxFps, spent = double(now - m.lastPresent) / freq;
    if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  if (m.lastPresent) m.timings.frameMs = double(now - m.lastPresent) / freq * 1000.0;
  // Zero means nothing has been presented yet, so the first frame gets neither a cap nor a frame
  // time. The stamp is taken after the wait, and the next frame's budget runs from there.
  m.lastPresent = now;
}

}  // namespace eng
