#pragma once
// Keeps each frame's phase times over a benchmark run and prints, per phase,
// the fastest, the median and the slowest frame, and the mean (where rare
// slow frames show). Phases that never ran in the
// run (no drawing headless, no GPU timer) say so instead of showing zeros.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/FramePhases.h"

namespace eng {

class PhaseRecorder {
 public:
  PhaseRecorder();
  /// One frame: its phases and the whole frame's wall time.
  void Add(const FramePhases& phases, double frameMs);
  /// One line a phase: "NAME min X median Y max Z mean W ms", or "NAME not measured".
  void Print(std::ostream& out) const;

 private:
  struct Series {
    std::string name;
    std::vector<double> ms;
  };
  std::vector<Series> mSeries;  // CPU phases, GPU passes, then the whole frame
};

}  // namespace eng
