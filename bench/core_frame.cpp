// A frame of a scene with 1,000 objects, each with one updating component.
#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"

namespace {

// Times World::Frame on a scene of a thousand objects whose single component adds 30 units per
// second of frame time to a float, so the figure is mostly the engine's cost per component.
class Spinner : public eng::Component {
 public:
  float angle = 0.f;
  void Update() override { angle += eng::Time::deltaTime() * 30.f; }
};

void BM_Frame1000(benchmark::State& state) {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  eng::Runtime rt(o);
  auto& w = rt.world();
  w.NewScene("bench");
  for (int i = 0; i < 1000; ++i) w.CreateObject("o" + std::to_string(i)).AddComponent<Spinner>();
  // One frame outside the timing, so that first-frame work is not measured.
  w.Frame(1.0 / 60.0);
  for (auto _ : state) w.Frame(1.0 / 60.0);
  // The rate is components per second, and kInvert turns it into seconds per component: frames of
  // 100 microseconds give 1e-7, which is 100 ns.
  state.counters["ns_per_component"] = benchmark::Counter(1000.0 * double(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000)->Unit(benchmark::kMicrosecond);

}  // namespace
