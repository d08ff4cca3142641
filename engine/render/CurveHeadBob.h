#pragma once
// Curve-driven head bob: moves a camera's local position along Bobcurve,
// sideways by HorizontalBobRange and up and down by VerticalBobRange, with a
// cycle that advances in proportion to the speed it is given. Scene data,
// stored as a record.

#include <glm/glm.hpp>

#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Transform;

class CurveHeadBob {
 public:
  CurveHeadBob();

  float HorizontalBobRange = 0.33f;
  float VerticalBobRange = 0.33f;
  Curve Bobcurve;  // one bob: the sine-like default goes 0, 1, 0, -1, 0 over 2 units
  float VerticaltoHorizontalRatio = 1.f;

  /// Records the camera's local position as the rest point and the base interval
  /// (speed units per bob cycle).
  void Setup(Transform& camera, float bobBaseInterval);
  /// Advances the cycle by speed × frame time / base interval and returns the
  /// camera's new local position (the caller writes it).
  glm::vec3 DoHeadBob(float speed);

  static void Reflect(TypeBuilder<CurveHeadBob>& t);

 private:
  glm::vec3 mOriginalCameraPosition{0.f};
  float mCyclePositionX = 0.f;
  float mCyclePositionY = 0.f;
  float mBobBaseInterval = 1.f;
  float mTime = 2.f;
};

}  // namespace eng
