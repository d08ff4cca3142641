#pragma once
// Where one frame's time went: CPU milliseconds of each step of the frame,
// and GPU milliseconds of each render pass (from GL timer queries). A phase
// that did not run this frame (headless has no drawing), or a pass with no
// result yet, reads negative. The world fills the logic's phases, the window
// the drawing's.

#include <array>
#include <chrono>
#include <cstddef>

namespace eng {

enum class FramePhase { Input, FixedSteps, Update, Sequences, Draw3D, UiBuild, UiDraw, Swap, Count };
enum class GpuPass { Scene, Ui, Count };

struct FramePhases {
  static constexpr std::size_t kCpuCount = std::size_t(FramePhase::Count);
  static constexpr std::size_t kGpuCount = std::size_t(GpuPass::Count);
  std::array<double, kCpuCount> cpuMs{};
  std::array<double, kGpuCount> gpuMs{};

  FramePhases() { Clear(); }
  /// Marks every phase as not run, at the start of a frame.
  void Clear() {
    cpuMs.fill(-1.0);
    gpuMs.fill(-1.0);
  }
  double& Cpu(FramePhase p) { return cpuMs[std::size_t(p)]; }
  double& Gpu(GpuPass p) { return gpuMs[std::size_t(p)]; }
  double Cpu(FramePhase p) const { return cpuMs[std::size_t(p)]; }
  double Gpu(GpuPass p) const { return gpuMs[std::size_t(p)]; }
  /// Short names without spaces, so a benchmark's lines split on blanks.
  static const char* Name(FramePhase p);
  static const char* Name(GpuPass p);
};

/// Milliseconds since it was made or last read.
class PhaseStopwatch {
 public:
  double Lap() {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - mLast).count();
    mLast = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point mLast = std::chrono::steady_clock::now();
};

}  // namespace eng
