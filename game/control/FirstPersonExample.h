#pragma once
// The touch-kit first-person controller of the shooter range: walks with the
// kit's "Joystick", looks with "Touchpad", jumps with "jumpBtn" and fires
// small physics projectiles with "fireBtn". No footsteps, bob or pushing; it
// falls at a constant speed.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/scene/Reflect.h"

namespace game {

class FirstPersonExample : public eng::Component {
 public:
  FirstPersonExample();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  /// Yaw of the body by h × 12 degrees, pitch of the camera by v × 12 within ±60.
  void PlayerRotation(float h, float v);
  /// Fires one projectile if the cooldown allows.
  void PlayerFiring();
  /// Does nothing; kept for scene controls that call it.
  void PlayerClicked() {}

  static void Reflect(eng::TypeBuilder<FirstPersonExample>& t);

 private:
  void RequestJump();
  void MovePlayer(float h, float v);

  eng::Ref<eng::Transform> bodyTransform;
  eng::Ref<eng::Transform> viewTransform;
  eng::Ref<eng::CharacterCapsule> capsule;
  float pitch = 0.f;
  bool jumpPending = false;
  bool cubeProjectile = false;
  float fireTimer = 0.f;
  bool canFire = true;
};

}  // namespace game
