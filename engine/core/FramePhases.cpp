/*
 * Looks names up by enum value, so each table must follow its enum's order; the asserts check only
 * the length. Count itself has no name.
 */
#include "engine/core/FramePhases.h"

namespace eng {

const char* FramePhases::Name(FramePhase p) {
  static constexpr const char* kNames[] = {"input",   "fixed-steps", "update",  "sequences",
                                           "draw-3d", "ui-build",    "ui-draw", "swap"};
  static_assert(std::size(kNames) == kCpuCount);
  return kNames[std::size_t(p)];
}

const char* FramePhases::Name(GpuPass p) {
  static constexpr const char* kNames[] = {"gpu-scene", "gpu-ui"};
  static_assert(std::size(kNames) == kGpuCount);
  return kNames[std::size_t(p)];
}

}  // namespace eng
