#pragma once
// The player's body in the gathering scene: walks with the on-screen
// joystick, looks with the touchpad, jumps with "Jump", falls under gravity,
// plays footsteps (coloured by the FloorSound underfoot), bobs the camera and pushes loose bodies it walks into.
// Looking, the jump latch and the landing run each frame; movement runs each
// physics step. The object also carries a CharacterCapsule and an
// AudioSource; the main camera is its child.

#include <glm/glm.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundVariant.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"
#include "engine/render/CurveHeadBob.h"
#include "engine/render/FovKick.h"
#include "engine/render/LerpJumpBob.h"
#include "engine/scene/Reflect.h"
#include "game/control/CameraLook.h"

namespace game {

class PlayerController : public eng::Component {
 public:
  PlayerController();

  eng::Ref<eng::GameObject> playerBody;
  static inline bool isRunning = false;  // one for the whole class; nothing reads it
  bool m_IsWalking = true;

 private:
  float m_WalkSpeed = 5.f;
  float m_RunSpeed = 10.f;
  float m_RunstepLenghten = 0.7f;
  float m_JumpSpeed = 10.f;
  float m_StickToGroundForce = 10.f;
  float m_GravityMultiplier = 2.f;
  CameraLook m_MouseLook;
  bool m_UseFovKick = true;
  eng::FovKick m_FovKick;
  bool m_UseHeadBob = true;
  eng::CurveHeadBob m_HeadBob;
  eng::LerpJumpBob m_JumpBob;
  float m_StepInterval = 5.f;

 public:
  std::vector<eng::Ref<eng::AudioClip>> m_FootstepSounds;

 private:
  eng::Ref<eng::AudioClip> m_JumpSound;
  eng::Ref<eng::AudioClip> m_LandSound;
  eng::Ref<eng::Joystick> _joystick;
  eng::Ref<eng::Camera> m_ViewCamera;
  bool m_JumpLatched = false;
  glm::vec2 m_MoveInput{0.f};
  glm::vec3 m_MoveVelocity{0.f};
  eng::Ref<eng::CharacterCapsule> m_Capsule;
  unsigned m_LastMoveFlags = eng::CollisionNone;
  bool m_WasGrounded = false;
  glm::vec3 m_CameraRestPosition{0.f};
  float m_StepProgress = 0.f;
  float m_NextStepAt = 0.f;
  bool m_InJump = false;
  eng::Ref<eng::AudioSource> m_Audio;
  float m_Pitch = 0.f;

 public:
  eng::Ref<eng::GameObject> jumpButton;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  /// The push step: a loose body the capsule walks into gets a tenth of its velocity.
  void OnCapsuleHit(const eng::CapsuleHit& hit) override;

  /// Multiplies walking and running speed by `factor` (cumulative).
  void ChangeSpeed(float factor);

  static void Reflect(eng::TypeBuilder<PlayerController>& t);

 private:
  void ApplyTouchpadLook();
  float ReadJoystick();
  void AdvanceStepCycle(float speed);
  void PlayStepClip();
  eng::SoundVariant FloorUnderfoot() const;
  void ApplyHeadBob(float speed);
  void PlayJumpClip();
  void PlayLandClip();
  float StepFactor() const { return m_IsWalking ? 1.f : m_RunstepLenghten; }
};

}  // namespace game
