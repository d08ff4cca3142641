// Frames of a scene of 200 primitives under a full HUD, in a real 1280x720
// window (run under xvfb-run where there is no screen). Also reports the time
// from building the runtime to the first presented frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/app/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

// Measures rendering through a real window, both as a steady frame and as the time from nothing to
// the first frame. Both benchmarks start a runtime, open a window that is added to the world as a
// system, fill the world with BuildScene and then call World::Frame. Each takes the window out of
// the world again before it is destroyed.
RuntimeOptions Options() {
  RuntimeOptions o = eng::RuntimeOptions::ForTests();
  return o;
}

void BuildScene(Runtime& rt) {
  World& w = rt.world();
  w.NewScene("bench");
  auto& cam = w.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().localPosition = {0, 3, -14};
  cam.transform().SetEulerAngles({10, 0, 0});
  cam.AddComponent<Camera>();
  auto& sun = w.CreateObject("Sun");
  auto& light = sun.AddComponent<Light>();
  light.fogStart = 10;
  light.fogEnd = 40;
  sun.transform().SetEulerAngles({50, 30, 0});
  const char* meshes[] = {"cube", "sphere", "capsule", "cylinder", "cube"};
  for (int i = 0; i < 200; ++i) {
    auto& o = w.CreateObject("Prop" + std::to_string(i));
    auto& r = o.AddComponent<MeshRenderer>();
    // Cube is listed twice, so 80 of the 200 props are cubes and each other shape has 40.
    r.mesh = meshes[i % 5];
    // The colour shifts with i and stays between 0 and 1: prop 199 has red 0.897 and blue 0.302.
    r.color = {0.3f + 0.003f * float(i), 0.5f, 0.7f - 0.002f * float(i), 1};
    // Twenty columns by ten rows, 1.5 units apart: x runs from -14 to 14.5 and z from 0 to 13.5.
    o.transform().localPosition = {float(i % 20) * 1.5f - 14, 0, float(i / 20) * 1.5f};
  }
  auto& canvas = w.CreateObject("Hud");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  for (int i = 0; i < 24; ++i) {
    auto& e = w.CreateObject("Widget" + std::to_string(i));
    e.transform().SetParent(&canvas.transform());
    auto& rt2 = e.AddComponent<RectTransform>();
    // Spreads 24 widgets over six columns and four rows, with anchors from 0 to 1. Widget 8 is in
    // column 2 of row 1, so its anchor is (0.4, 0.333).
    rt2.anchorMin = rt2.anchorMax = {float(i % 6) / 5.f, float(i / 6) / 3.f};
    // With the pivot equal to the anchor, a widget at an edge lies inside it: at anchor 1 its far
    // side meets the edge, and at 0 its near side does.
    rt2.pivot = rt2.anchorMin;
    rt2.sizeDelta = {180, 60};
    e.AddComponent<Image>().color = {0, 0, 0, 0.5f};
    e.AddComponent<Button>();
    auto& t = e.AddComponent<Text>();
    t.text = "Food: " + std::to_string(i * 7) + " / 40";
    t.fontSize = 26;
  }
}

// Returns null after marking the benchmark as skipped if the window does not open. Otherwise the
// caller owns the window while the world holds a plain pointer to it, so the caller must call
// RemoveSystem before letting it go.
std::unique_ptr<Window> OpenWindow(Runtime& rt, benchmark::State& state) {
  rt.ui().PrefetchFont();  // as the runtime does before it opens its window
  auto win = std::make_unique<Window>(rt.world(), rt.input(), rt.ui());
  WindowOptions wo;
  // Frames must not wait for the screen's refresh, or the figures would show that instead of the
  // drawing cost.
  wo.vsync = false;
  std::string error;
  if (!win->Open(wo, error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  rt.world().AddSystem(win.get());
  return win;
}

void BM_FrameWith200PrimitivesAndHud(benchmark::State& state) {
  Runtime rt(Options());
  std::string error;
  rt.Start(error);
  auto win = OpenWindow(rt, state);
  if (!win) return;
  BuildScene(rt);
  for (int i = 0; i < 5; ++i) rt.world().Frame(1.0 / 60);  // upload meshes, bake the font
  for (auto _ : state) rt.world().Frame(1.0 / 60);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // win is declared after rt and so is destroyed first; the world must not be left with a pointer
  // to it.
  rt.world().RemoveSystem(win.get());
}
BENCHMARK(BM_FrameWith200PrimitivesAndHud)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // The clock starts before the runtime is built and stops right after the first frame, so
    // removing the system and tearing down are left out of the manual time.
    auto t0 = std::chrono::steady_clock::now();
    Runtime rt(Options());
    std::string error;
    rt.Start(error);
    auto win = OpenWindow(rt, state);
    if (!win) return;
    BuildScene(rt);
    rt.world().Frame(1.0 / 60);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    rt.world().RemoveSystem(win.get());
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
