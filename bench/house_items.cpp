// How the house's cost grows with what lies in it: the real gathering scene
// with its items copied to 100, 1,000 and 10,000, each with its own collider,
// spread through the rooms. Four figures per size: loading the scene as the
// menu's start button does, leaving it, a headless frame, and one picking ray
// as the player's camera casts it. Loading, leaving and the frame should grow
// no faster than the items; the ray should barely grow (the broadphase skips
// far boxes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/GameComponents.h"
#include "game/gathering/Pick.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSource = BURROW_SOURCE_DIR;

// A content folder whose gathering scene holds `count` items and whose other
// scenes and assets are the real ones.
class StressContent {
 public:
  explicit StressContent(int count) {
    mDir = fs::temp_directory_path() / ("burrow-house-" + std::to_string(getpid()) + "-" + std::to_string(count));
    fs::create_directories(mDir / "scenes");
    fs::create_directory_symlink(kSource / "assets", mDir / "assets");
    for (const auto& entry : fs::directory_iterator(kSource / "scenes"))
      if (entry.path().filename() != "gathering.json")
        fs::create_symlink(entry.path(), mDir / "scenes" / entry.path().filename());
    std::ifstream in(kSource / "scenes" / "gathering.json");
    json scene = json::parse(in);
    for (auto& object : scene["objects"])
      if (object["name"] == "Items") object["children"] = Spread(object["children"], count);
    std::ofstream(mDir / "scenes" / "gathering.json") << scene.dump();
  }
  ~StressContent() {
    std::error_code ec;
    fs::remove_all(mDir, ec);
  }
  std::string dir() const { return mDir.string(); }

 private:
  // The scene's own items as templates, placed on a lattice that fills the
  // house's floor plan from knee to ceiling height.
  static json Spread(const json& templates, int count) {
    const glm::vec3 lo{-7.5f, 0.3f, -5.5f}, hi{7.5f, 2.7f, 5.5f};
    const glm::vec3 extent = hi - lo;
    float step = std::cbrt(extent.x * extent.y * extent.z / float(count));
    int nx = std::max(1, int(extent.x / step)), ny = std::max(1, int(extent.y / step));
    int nz = (count + nx * ny - 1) / (nx * ny);
    json items = json::array();
    for (int i = 0; i < count; ++i) {
      json item = templates[std::size_t(i) % templates.size()];
      item["name"] = item["name"].get<std::string>() + "_" + std::to_string(i);
      int x = i % nx, y = (i / nx) % ny, z = i / (nx * ny);
      item["position"] = {lo.x + extent.x * (float(x) + 0.5f) / float(nx),
                          lo.y + extent.y * (float(y) + 0.5f) / float(ny),
                          lo.z + extent.z * (float(z) + 0.5f) / float(nz)};
      items.push_back(std::move(item));
    }
    return items;
  }
  fs::path mDir;
};

eng::RuntimeOptions Options(const StressContent& content) {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  o.contentDir = content.dir();
  o.ads = "manual";
  return o;
}

bool Start(eng::Runtime& rt, benchmark::State& state) {
  std::string err;
  if (rt.Start(err) != 0) {
    state.SkipWithError(("runtime: " + err).c_str());
    return false;
  }
  return true;
}

bool LoadHouse(eng::Runtime& rt, benchmark::State& state) {
  std::string err;
  if (!rt.LoadFirstScene(eng::SceneKey::Index(1), err)) {
    state.SkipWithError(("house: " + err).c_str());
    return false;
  }
  return true;
}

void BM_HouseLoad(benchmark::State& state) {
  game::RegisterGameComponents();
  StressContent content(int(state.range(0)));
  for (auto _ : state) {
    eng::Runtime rt(Options(content));
    if (!Start(rt, state)) return;
    auto t0 = std::chrono::steady_clock::now();
    if (!LoadHouse(rt, state)) return;
    rt.world().Frame(1.0 / 60);  // every Start has run: the scene is ready to play
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetComplexityN(state.range(0));
}

// Leaving the house: every object and collider of it goes, as when the
// player walks out to the shelter.
void BM_HouseLeave(benchmark::State& state) {
  game::RegisterGameComponents();
  StressContent content(int(state.range(0)));
  for (auto _ : state) {
    eng::Runtime rt(Options(content));
    if (!Start(rt, state) || !LoadHouse(rt, state)) return;
    rt.world().Frame(1.0 / 60);
    auto t0 = std::chrono::steady_clock::now();
    rt.world().NewScene("outside");
    rt.world().Frame(1.0 / 60);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetComplexityN(state.range(0));
}

// The round clock runs out after a minute of game time: a fixed number of
// frames keeps every measured frame inside the house.
constexpr int kFrames = 1200;

void BM_HouseFrame(benchmark::State& state) {
  game::RegisterGameComponents();
  StressContent content(int(state.range(0)));
  eng::Runtime rt(Options(content));
  if (!Start(rt, state) || !LoadHouse(rt, state)) return;
  for (int i = 0; i < 5; ++i) rt.world().Frame(1.0 / 60);
  for (auto _ : state) rt.world().Frame(1.0 / 60);
  state.SetComplexityN(state.range(0));
}

void BM_HousePickRay(benchmark::State& state) {
  game::RegisterGameComponents();
  StressContent content(int(state.range(0)));
  eng::Runtime rt(Options(content));
  if (!Start(rt, state) || !LoadHouse(rt, state)) return;
  rt.world().Frame(1.0 / 60);
  auto* pick = eng::FindObjectOfType<game::Pick>();
  if (!pick) {
    state.SkipWithError("house: no Pick on the camera");
    return;
  }
  // The player looks around from the middle of a room, as far as the pick reaches.
  const glm::vec3 origin{-4.f, 1.5f, 2.5f};
  eng::RaycastHit hit;
  int frame = 0, hits = 0;
  for (auto _ : state) {
    float yaw = float(frame++) * 0.05f;
    glm::vec3 direction{std::sin(yaw), -0.2f, std::cos(yaw)};
    hits += eng::Physics::Raycast(origin, glm::normalize(direction), hit, pick->weaponRange);
  }
  benchmark::DoNotOptimize(hits);
  state.SetComplexityN(state.range(0));
}

}  // namespace

// Whole scenes by the clock around them, five times per size.
void SceneSizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)
      ->Range(100, 10000)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5)
      ->Complexity();
}
BENCHMARK(BM_HouseLoad)->Apply(SceneSizes);
BENCHMARK(BM_HouseLeave)->Apply(SceneSizes);
BENCHMARK(BM_HouseFrame)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFrames)
    ->Complexity();
BENCHMARK(BM_HousePickRay)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond)->Complexity();
