#pragma once
// The F1 debug overlay (Dear ImGui): the scene hierarchy, the registered
// fields of a picked component, the preference store, the last analytics
// events, the ad SDK's record and frame timings. What lies outside the
// render module reaches it through the sources the runtime sets.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

class World;
class Component;
struct FramePhases;

/// Read-outs the overlay shows; any may be empty.
struct OverlaySources {
  std::function<std::vector<std::pair<std::string, int>>()> prefs;
  std::function<std::vector<std::string>()> analytics;  // newest last
  std::function<std::vector<std::string>()> ads;
};

struct FrameTimings {
  double frameMs = 0;
  int sceneDraws = 0, uiDraws = 0;
  long long triangles = 0;  // the 3D scene's
};

class DebugOverlay {
 public:
  ~DebugOverlay();
  bool Init(SDL_Window* window, void* glContext, bool gles);
  void Shutdown();
  /// Makes its GL objects again in a fresh context.
  void ReloadGraphics();
  bool Open() const { return mOpen; }
  void Toggle() { mOpen = !mOpen; }
  /// True when the overlay wants this event for itself (typing, clicking on it).
  bool ProcessEvent(const SDL_Event& event);
  void Draw(World& world, const FrameTimings& timings);
  void SetSources(OverlaySources sources) { mSources = std::move(sources); }

 private:
  void Hierarchy(World& world);
  void Fields();
  void Timings(const FramePhases& phases, const FrameTimings& timings);
  bool mReady = false;
  bool mOpen = false;
  OverlaySources mSources;
  Ref<Component> mPicked;
};

}  // namespace eng
