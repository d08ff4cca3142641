// The store's cost as it fills: one write and one read of an existing key in a
// real store file (WAL) holding 10,000 and 100,000 keys. Both should stay flat:
// a write is one indexed row, a read comes from the cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

std::string Key(int i) { return "Item" + std::to_string(i); }

// A store file filled once per size; the benchmarks reopen it.
class FilledStore {
 public:
  explicit FilledStore(int keys) {
    mDir = fs::temp_directory_path() / ("burrow-store-" + std::to_string(getpid()) + "-" + std::to_string(keys));
    fs::create_directories(mDir);
    std::string msg;
    if (store.Open((mDir / "prefs.sqlite3").string(), msg) != eng::PreferenceStore::OpenStatus::Ok) error = msg;
    for (int i = 0; i < keys && error.empty(); ++i) store.SetInt(Key(i), i);
  }
  ~FilledStore() {
    std::error_code ec;
    fs::remove_all(mDir, ec);
  }
  eng::PreferenceStore store;
  std::string error;

 private:
  fs::path mDir;
};

// Filling takes a write per key: each size is filled once for every benchmark
// and repetition of the run.
FilledStore& Filled(int keys) {
  static std::map<int, std::unique_ptr<FilledStore>> stores;
  auto& store = stores[keys];
  if (!store) store = std::make_unique<FilledStore>(keys);
  return *store;
}

void BM_StoreWriteOneOf(benchmark::State& state) {
  int keys = int(state.range(0));
  FilledStore& filled = Filled(keys);
  if (!filled.error.empty()) return state.SkipWithError(filled.error.c_str());
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, keys - 1);
  int value = 0;
  for (auto _ : state) filled.store.SetInt(Key(pick(random)), ++value);
}

void BM_StoreReadOneOf(benchmark::State& state) {
  int keys = int(state.range(0));
  FilledStore& filled = Filled(keys);
  if (!filled.error.empty()) return state.SkipWithError(filled.error.c_str());
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, keys - 1);
  long sum = 0;
  for (auto _ : state) sum += filled.store.GetInt(Key(pick(random)));
  benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_StoreWriteOneOf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreReadOneOf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
