#pragma once
// Field-of-view kick: widens a camera's view by FOVIncrease over
// TimeToIncrease and brings it back over TimeToDecrease, as sequences run on
// the component that owns the effect. Scene data, stored as a record.

#include "engine/core/Curve.h"
#include "engine/core/Sequence.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Camera;

class FovKick {
 public:
  FovKick();

  float FOVIncrease = 3.f;
  float TimeToIncrease = 1.f;
  float TimeToDecrease = 1.f;
  Curve IncreaseCurve;

  /// Binds to `camera` and records its present field of view as the rest value.
  void Setup(Camera& camera);
  /// The field of view recorded by Setup.
  float originalFov() const { return mOriginalFov; }
  /// Widens the bound camera's view; run with StartSequence on the owner.
  Sequence FOVKickUp();
  /// Brings the bound camera's view back to the recorded value.
  Sequence FOVKickDown();

  static void Reflect(TypeBuilder<FovKick>& t);

 private:
  Ref<Camera> mCamera;
  float mOriginalFov = 60.f;
};

}  // namespace eng
