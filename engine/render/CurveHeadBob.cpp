/*
 * Computes a bobbing camera position by sampling one curve at two separate phases, one sideways
 * and one vertical. Setup must run first, since it stores the rest point, the interval and the
 * wrap length that DoHeadBob works from.
 */
#include "engine/render/CurveHeadBob.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace eng {

CurveHeadBob::CurveHeadBob() { Bobcurve.keys = {{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}, {1.5f, -1.f}, {2.f, 0.f}}; }

void CurveHeadBob::Setup(Transform& camera, float bobBaseInterval) {
  mBobBaseInterval = bobBaseInterval;
  mOriginalCameraPosition = camera.localPosition;
  // The wrap length is taken here, so a curve edited later needs another Setup.
  mTime = Bobcurve.Duration();
  mCyclePositionX = 0.f;
  mCyclePositionY = 0.f;
}

glm::vec3 CurveHeadBob::DoHeadBob(float speed) {
  // Sampled before the phases advance, so the first call after Setup uses phase 0.
  float x = mOriginalCameraPosition.x + Bobcurve.Evaluate(mCyclePositionX) * HorizontalBobRange;
  float y = mOriginalCameraPosition.y + Bobcurve.Evaluate(mCyclePositionY) * VerticalBobRange;
  if (mBobBaseInterval > 0.f) {
    float step = speed * Time::deltaTime() / mBobBaseInterval;
    mCyclePositionX += step;
    // The ratio scales the vertical phase, not its height: at 2 the camera bobs up and down twice
    // per sideways cycle.
    mCyclePositionY += step * VerticaltoHorizontalRatio;
  }
  // Wrap within one curve length; an empty curve stays at its rest point.
  if (mTime > 0.f) {
    // The remainder carries over, so the motion doesn't jump: with length 2, 2.03 becomes 0.03.
    mCyclePositionX = std::fmod(mCyclePositionX, mTime);
    mCyclePositionY = std::fmod(mCyclePositionY, mTime);
  }
  return {x, y, mOriginalCameraPosition.z};
}

void CurveHeadBob::Reflect(TypeBuilder<CurveHeadBob>& t) {
  t.Field("HorizontalBobRange", &CurveHeadBob::HorizontalBobRange)
      .Field("VerticalBobRange", &CurveHeadBob::VerticalBobRange)
      .Field("Bobcurve", &CurveHeadBob::Bobcurve)
      .Field("VerticaltoHorizontalRatio", &CurveHeadBob::VerticaltoHorizontalRatio);
}

}  // namespace eng
