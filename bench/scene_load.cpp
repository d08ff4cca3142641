// Loading a scene file of 1,000 objects (parse and build).
#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace {

// Times SceneFile::LoadInto on JSON text held in memory. The text is generated once before the
// loop, so neither building it nor reading a disk is measured.
std::string MakeScene(int n) {
  std::string s = R"({"objects":[)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    // Crates stand in rows of 40 along x: crate 85 gets x = 85 % 40 = 5 and z = 85 / 40 = 2.
    s += R"({"name":"Crate)" + std::to_string(i) + R"(","tag":"Untagged","position":[)" + std::to_string(i % 40) +
         ",0," + std::to_string(i / 40) +
         R"(],"rotation":[0,45,0],"scale":[1,1,1],"components":[{"type":"Transform"}]})";
  }
  return s + "]}";
}

void BM_LoadScene1000(benchmark::State& state) {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  eng::Runtime rt(o);
  std::string text = MakeScene(1000);
  for (auto _ : state) {
    std::string err;
    if (!eng::SceneFile::LoadInto(rt.world(), text, "bench.json", nullptr, err)) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

}  // namespace
