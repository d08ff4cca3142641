#pragma once
// The figure of one crew member in the room, posed each frame from that
// member's statuses: standing and looking about, slumped while hungry or
// thirsty, lying on its berth under a blanket once dead. It only reads the
// member; the member's own object (its card) is hidden on death, so the
// figure is an object of its own.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace game {

class PlayerStatus;

class CrewFigure : public eng::Component {
 public:
  enum class Pose { Standing, Slumped, Lying };

  eng::Ref<PlayerStatus> member;
  /// The hips (turned to slump, stretched to breathe) and the neck (turned to look about).
  eng::Ref<eng::Transform> torso;
  eng::Ref<eng::Transform> head;
  /// Where the member lies when dead, and what covers them there.
  eng::Ref<eng::Transform> berth;
  eng::Ref<eng::GameObject> blanket;
  /// Seconds into the idle motion, so four figures do not breathe as one.
  float phase = 0.f;
  /// How far the head of the dead is turned on the pillow (towards the room).
  float lyingHeadYaw = 30.f;

  /// Hungry at food 2 or less, thirsty at water 1 or less: slumped; dead: lying.
  static Pose PoseOf(const PlayerStatus& member);
  Pose pose() const { return mPose; }

  void Start() override;
  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<CrewFigure>& t);

 private:
  void Apply(Pose pose, float t);

  Pose mPose = Pose::Standing;
  glm::vec3 mStandPosition{0.f};
  glm::quat mStandRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace game
