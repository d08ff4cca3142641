/*
 * Animates a camera's field of view with two coroutine sequences that step once per frame and read
 * one curve, forwards to widen and backwards to return. Setup must run first, since both write
 * through the camera reference it binds.
 */
#include "engine/render/FovKick.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

namespace eng {

FovKick::FovKick() { IncreaseCurve.keys = {{0.f, 0.f}, {1.f, 1.f}}; }

void FovKick::Setup(Camera& camera) {
  mCamera.Reset(&camera);
  mCamera.SetFieldName("m_FovKick.camera");
  mOriginalFov = camera.fieldOfView;
}

Sequence FovKick::FOVKickUp() {
  float t = 0.f;
  float span = std::max(IncreaseCurve.Duration(), 1e-6f);
  while (t < TimeToIncrease) {
    mCamera->fieldOfView = mOriginalFov + IncreaseCurve.Evaluate(t / TimeToIncrease * span) * FOVIncrease;
    t += Time::deltaTime();
    co_await NextFrame{};
  }
}

Sequence FovKick::FOVKickDown() {
  float t = 0.f;
  float span = std::max(IncreaseCurve.Duration(), 1e-6f);
  while (t < TimeToDecrease) {
    mCamera->fieldOfView = mOriginalFov + IncreaseCurve.Evaluate((1.f - t / TimeToDecrease) * span) * FOVIncrease;
    t += Time::deltaTime();
    co_await NextFrame{};
  }
  // The last pass of the loop stops short of the curve's start, so the exact rest value is written
  // here.
  mCamera->fieldOfView = mOriginalFov;
}

void FovKick::Reflect(TypeBuilder<FovKick>& t) {
  t.Field("FOVIncrease", &FovKick::FOVIncrease)
      .Field("TimeToIncrease", &FovKick::TimeToIncrease)
      .Field("TimeToDecrease", &FovKick::TimeToDecrease)
      .Field("IncreaseCurve", &FovKick::IncreaseCurve);
}

}  // namespace eng
