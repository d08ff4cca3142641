#pragma once
// The `burrow` command line (CLI11): what to run and how the runtime starts.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"

namespace eng {

struct CommandLine {
  RuntimeOptions runtime;          // contentDir holds --content as given (resolved by the caller)
  std::string script;              // --script FILE
  long long frames = -1;           // --frames N; -1 when not given
  double seconds = -1.0;           // --seconds S; -1 when not given
  long long benchFrames = -1;      // --bench-frames N; -1 when not given
  std::string scene = "0";         // --scene INDEX|NAME
  std::vector<std::string> watch;  // --watch EXPR, each time it is given

  /// Parses argv. Returns -1 to go on running, or the exit code: 0 after
  /// --help or --version ("burrow VERSION", printed to `out`), 2 after a bad option (the
  /// message and the usage to `err`).
  int Parse(int argc, const char* const* argv, const std::string& version, std::ostream& out, std::ostream& err);
  /// The first scene as a build index (all digits) or a name.
  SceneKey FirstScene() const;
  /// Frames to run without a script: --frames, or --seconds over the frame time, or `fallback`.
  long long FramesToRun(long long fallback) const;
};

}  // namespace eng
