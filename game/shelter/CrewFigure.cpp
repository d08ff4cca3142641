/*
 * Poses a crew figure from its member's statuses. Start stores the standing placement, then
 * LateUpdate picks a pose from the member each frame and Apply writes it to the body parts. Apply
 * works only from the pose, the time and the stored placement, so nothing adds up from frame to
 * frame.
 */
#include "game/shelter/CrewFigure.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "game/shelter/PlayerStatus.h"

namespace game {

namespace {

constexpr float kTau = 6.2831853f;

glm::quat Euler(float pitch, float yaw) { return eng::Transform::FromEuler(glm::vec3(pitch, yaw, 0.f)); }

const char* Name(CrewFigure::Pose pose) {
  switch (pose) {
    case CrewFigure::Pose::Standing:
      return "standing";
    case CrewFigure::Pose::Slumped:
      return "slumped";
    case CrewFigure::Pose::Lying:
      return "lying";
  }
  return "";
}

}  // namespace

CrewFigure::Pose CrewFigure::PoseOf(const PlayerStatus& m) {
  // Death is tested first: a dead member's food and water are zeroed, so the next test would take
  // it for slumped.
  if (m.deathStatus) return Pose::Lying;
  if (m.foodStatus <= 2 || m.waterStatus <= 1) return Pose::Slumped;
  return Pose::Standing;
}

void CrewFigure::Start() {
  mStandPosition = transform().localPosition;
  mStandRotation = transform().localRotation;
  // Must follow the two lines above, since Apply copies the stored placement back into the
  // transform.
  LateUpdate();
}

void CrewFigure::LateUpdate() {
  if (!member) return;
  mPose = PoseOf(*member);
  Apply(mPose, float(eng::Time::time()) + phase);
}

void CrewFigure::Apply(Pose pose, float t) {
  eng::Transform& self = transform();
  if (blanket) blanket->SetActive(pose == Pose::Lying);
  // With no berth set, a dead member goes on to the standing placement below.
  if (pose == Pose::Lying && berth) {
    self.SetPosition(berth->position());
    self.SetRotation(berth->rotation());
    // Clears the lean and stretch of the last breath, which would otherwise stay frozen on the
    // lying body.
    if (torso) torso->localRotation = glm::quat(1.f, 0.f, 0.f, 0.f), torso->localScale = glm::vec3(1.f);
    if (head) head->localRotation = Euler(0.f, lyingHeadYaw);
    return;
  }
  // Starting again from the stored position keeps the slump's drop at 0.06 instead of sinking
  // further each frame.
  self.localPosition = mStandPosition;
  self.localRotation = mStandRotation;
  // Breathing: the chest rises a little; slower and deeper when worn out.
  const bool slumped = pose == Pose::Slumped;
  // One breath takes 3.2 seconds standing and 4.5 slumped. Standing at t = 0.8 the sine peaks at
  // 1, so the chest is scaled to 1.01 in height and 1.02 in depth.
  const float breath = std::sin(t * kTau / (slumped ? 4.5f : 3.2f));
  if (torso) {
    torso->localScale = glm::vec3(1.f, 1.f + (slumped ? 0.016f : 0.01f) * breath, 1.f + 0.02f * breath);
    torso->localRotation = Euler(slumped ? 28.f : 1.5f * breath, 0.f);
  }
  if (head) {
    // Looking about: a slow sweep with a quicker glance on top; a slumped head hangs.
    float yaw = 28.f * std::sin(t * 0.37f) + 8.f * std::sin(t * 1.1f + 1.f);
    float pitch = 4.f * std::sin(t * 0.23f);
    // The two sweeps reach at most 28 + 8 = 36 to either side; a quarter of that leaves a slumped
    // head 9.
    if (slumped) yaw *= 0.25f, pitch = 36.f;
    head->localRotation = Euler(pitch, yaw);
  }
  if (slumped) self.localPosition.y -= 0.06f;  // knees give a little
}

void CrewFigure::Reflect(eng::TypeBuilder<CrewFigure>& t) {
  t.Field("member", &CrewFigure::member)
      .Field("torso", &CrewFigure::torso)
      .Field("head", &CrewFigure::head)
      .Field("berth", &CrewFigure::berth)
      .Field("blanket", &CrewFigure::blanket)
      .Field("phase", &CrewFigure::phase)
      .Field("lyingHeadYaw", &CrewFigure::lyingHeadYaw)
      .Property("pose", [](CrewFigure& f) -> eng::Value { return std::string(Name(f.pose())); });
}

}  // namespace game
