// burrow: the game, windowed or headless, playing a script or a number of frames.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/app/CommandLine.h"
#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/StateWatch.h"
#include "engine/core/Log.h"
#include "engine/core/PhaseRecorder.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/ProgramEnd.h"
#include "engine/render/Window.h"
#include "engine/sdk/AnalyticsHub.h"
#include "game/GameComponents.h"

#ifndef BURROW_VERSION
#define BURROW_VERSION "0"
#endif

namespace {

// Headless with neither a script nor a length: a short smoke run.
constexpr long long kDefaultHeadlessFrames = 600;

struct Game {
  std::unique_ptr<eng::Runtime> runtime;
  std::unique_ptr<eng::CrashReport> crashes;  // while the runtime runs
  std::unique_ptr<eng::StateWatch> watch;     // --watch lines after each frame
};

// Everything up to the first frame, and the runs that play themselves to the
// end (a script, a number of frames); -1 when windowed play goes on.
int Begin(Game& game, int argc, char** argv) {
  eng::CommandLine cli;
  if (int code = cli.Parse(argc, argv, BURROW_VERSION, std::cout, std::cerr); code >= 0) return code;

  cli.runtime.version = BURROW_VERSION;
  std::string given = cli.runtime.contentDir;
  // The program's real path: argv[0] may be a bare name found on PATH.
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  cli.runtime.contentDir = eng::Runtime::FindContent(given, !ec ? self.string() : argc > 0 ? argv[0] : "");
  if (cli.runtime.contentDir.empty()) {
    if (given.empty())
      std::fprintf(stderr,
                   "burrow: no content folder (scenes/build.json) found next to the program; use --content DIR\n");
    else
      std::fprintf(stderr, "burrow: --content %s: no scenes/build.json there\n", given.c_str());
    return 2;
  }
  if (!cli.script.empty() && !std::filesystem::is_regular_file(cli.script)) {
    std::fprintf(stderr, "burrow: --script %s: %s\n", cli.script.c_str(),
                 std::filesystem::exists(cli.script) ? "not a file" : "no such file");
    return 2;
  }

  game::RegisterGameComponents();
  auto& runtime = game.runtime;
  cli.runtime.firstScene = cli.FirstScene();
  runtime = std::make_unique<eng::Runtime>(cli.runtime);
  std::string error;
  game.watch = std::make_unique<eng::StateWatch>(*runtime, std::cout);
  for (const auto& expression : cli.watch)
    if (!game.watch->Add(expression, error)) {
      std::fprintf(stderr, "burrow: %s\n", error.c_str());
      return 2;
    }
  if (int code = runtime->Start(error)) {
    std::fprintf(stderr, "burrow: %s\n", error.c_str());
    return code;
  }
  game.crashes = std::make_unique<eng::CrashReport>(runtime->dataDir(), runtime->log());
  if (std::string report = eng::CrashReport::TakeUntold(runtime->dataDir()); !report.empty())
    eng::Log::Warning("the last run crashed; its report is " + report);
  // The second check catches a broken first scene even when the log keeps nothing.
  if (!runtime->LoadFirstScene(cli.FirstScene(), error) ||
      !eng::ScriptRunner::SceneArrived(*runtime, cli.FirstScene(), error)) {
    std::fprintf(stderr, "burrow: %s\n", error.c_str());
    return 2;
  }

  if (!cli.script.empty()) {
    eng::ScriptRunner runner(*runtime, std::cout, std::cerr);
    return runner.RunFile(cli.script);
  }
  if (cli.benchFrames >= 0) {
    eng::PhaseRecorder recorder;
    for (long long i = 0; i < cli.benchFrames; ++i) {
      if (auto* w = runtime->window(); w && (!w->IsOpen() || w->QuitRequested())) break;
      long long before = runtime->world().time().frameCount;
      eng::PhaseStopwatch watch;
      runtime->Frame();
      double ms = watch.Lap();
      // A backgrounded window advances no frame: nothing to count.
      if (runtime->world().time().frameCount != before) recorder.Add(runtime->world().phases(), ms);
    }
    recorder.Print(std::cout);
    if (auto* w = runtime->window()) {
      // The last frame's counts: a still view draws the same every frame.
      const eng::FrameTimings& t = w->Timings();
      std::cout << "counts scene-draws " << t.sceneDraws << " ui-draws " << t.uiDraws << " triangles " << t.triangles
                << "\n";
    }
    return 0;
  }
  if (cli.frames >= 0 || cli.seconds >= 0 || cli.runtime.headless) {
    long long frames = cli.FramesToRun(kDefaultHeadlessFrames);
    for (long long i = 0; i < frames; ++i) {
      if (auto* w = runtime->window(); w && (!w->IsOpen() || w->QuitRequested())) break;
      runtime->Frame();
      game.watch->Print();
    }
    return 0;
  }
  return -1;
}

// A run that played itself to the end inside Begin gave the browser no turn
// to answer its analytics posts: pump the sink a little longer, bounded as the
// desktop's shutdown flush is. False once settled (at once on the desktop).
constexpr std::chrono::seconds kSettleTime{2};

bool Settling(Game& game, std::chrono::steady_clock::time_point until) {
  if (!game.runtime || game.runtime->analytics().Settled() || std::chrono::steady_clock::now() >= until) return false;
  game.runtime->analytics().Pump();
  return true;
}

// The runtime goes first: the store is closed and the events are out before the run counts as over.
int End(Game& game, int code) {
  std::cout.flush();
  game.watch.reset();
  game.crashes.reset();
  game.runtime.reset();
  return eng::ProgramEnd::Finish(code);
}

}  // namespace

int main(int argc, char** argv) {
  // Outlives main on the web, where the browser drives the frames after main returns.
  static Game game;
  static int code = 0;  // set by the loops' ends, which on the web run after main has returned
  if (int ended = Begin(game, argc, argv); ended >= 0) {
    auto until = std::chrono::steady_clock::now() + kSettleTime;
    eng::MainLoop::Run([until] { return Settling(game, until); }, [ended] { code = End(game, ended); });
    return code;
  }
  eng::MainLoop::Run(
      [] {
        if (!game.runtime->KeepRunning()) return false;
        game.runtime->Frame();
        game.watch->Print();
        return true;
      },
      [] { code = End(game, 0); });
  return code;
}
