#pragma once
// Lerp-driven jump bob: after a landing the camera dips by BobAmount over
// BobDuration and comes back over the same time. Run DoBobCycle as a
// sequence on the owning component; Offset() is what to take off the
// camera's height, 0 when no cycle runs. Scene data, stored as a record.

#include "engine/core/Sequence.h"
#include "engine/scene/Reflect.h"

namespace eng {

class LerpJumpBob {
 public:
  float BobDuration = 0.2f;
  float BobAmount = 0.1f;

  /// The current dip, 0 outside a cycle.
  float Offset() const { return mOffset; }
  /// One dip and return, a frame at a time.
  Sequence DoBobCycle();

  static void Reflect(TypeBuilder<LerpJumpBob>& t);

 private:
  float mOffset = 0.f;
};

}  // namespace eng
