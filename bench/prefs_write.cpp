// One store write on a real file (WAL): the median and 99th percentile of
// single writes, timed one by one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/prefs/PreferenceStore.h"

namespace {

// Measures single SetInt calls on a PreferenceStore backed by a file in a temp directory of its
// own. Samples are gathered in the loop and sorted at the end for the median and the tail.
void BM_StoreWrite(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("burrow-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<double> micros;
  {
    // The store lives in an inner block so that it is destroyed before its directory is removed.
    eng::PreferenceStore store;
    std::string msg;
    store.Open((dir / "prefs.sqlite3").string(), msg);
    int i = 0;
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      ++i;
      // Alternates between two keys with a growing number, so no write repeats the value its key
      // already holds.
      store.SetInt(i % 2 ? "Food" : "Water", i);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::filesystem::remove_all(dir);
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
