/*
 * Drives a walking body on two clocks. Each frame Update turns the view, latches a jump press and
 * reacts to landing. Each physics step FixedUpdate turns the stick into a velocity, moves the
 * capsule once, and then advances footsteps and camera bob. The two sides share the jump latch,
 * the in-jump flag and the vertical speed, so a change on one side has to be checked against the
 * other. Start has to run before both, as it binds the capsule, camera and audio source they use.
 */
#include "game/control/PlayerController.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "game/control/FloorSound.h"

namespace game {

using eng::Physics;
using eng::Time;

namespace {
constexpr float kLookFactor = 4.f;
constexpr float kPitchLimit = 60.f;
constexpr float kPushShare = 0.1f;
constexpr float kLandingStepWait = 0.5f;
constexpr float kFloorReach = 0.3f;  // below the capsule's bottom, still the floor it stands on
}  // namespace

PlayerController::PlayerController() : m_MoveVelocity(0.f) {}

void PlayerController::Start() {
  m_Capsule.Reset(GetComponent<eng::CharacterCapsule>());
  m_ViewCamera.Reset(eng::Camera::main());
  eng::Transform& cam = m_ViewCamera->transform();
  // Taken before any bob has moved the camera, because ApplyHeadBob measures its resting height
  // from here.
  m_CameraRestPosition = cam.localPosition;
  m_FovKick.Setup(*m_ViewCamera);
  m_HeadBob.Setup(cam, m_StepInterval);
  m_InJump = false;
  m_StepProgress = 0.f;
  m_NextStepAt = 0.f;
  m_Audio.Reset(GetComponent<eng::AudioSource>());
  m_MouseLook.StoreStartRotations(transform(), cam);
}

void PlayerController::Update() {
  ApplyTouchpadLook();
  // A press shows for one frame only, and that frame may have no physics step, so it is held until
  // a grounded step uses it. The check keeps a later frame from overwriting it with false. A press
  // in mid-air stays latched and jumps on landing.
  if (!m_JumpLatched) m_JumpLatched = eng::VirtualInput::GetButtonDown("Jump");
  bool grounded = m_Capsule->isGrounded();
  // Comparing with the previous frame handles each landing once. The stored state begins as false,
  // so a player who starts on the ground also gets a landing.
  if (!m_WasGrounded && grounded) {
    StartSequence(m_JumpBob.DoBobCycle(), "DoBobCycle");
    PlayLandClip();
    m_MoveVelocity.y = 0.f;
    m_InJump = false;
  }
  // Walking off a ledge: the fall starts from rest, not from the stick-to-ground speed.
  if (!grounded && !m_InJump && m_WasGrounded) m_MoveVelocity.y = 0.f;
  m_WasGrounded = grounded;
}

void PlayerController::ApplyTouchpadLook() {
  glm::vec2 look = eng::TouchKit::GetAxis("Touchpad");
  // Yaw turns the body and pitch only the camera, so the walking direction does not tilt when the
  // player looks up or down.
  transform().Rotate(glm::vec3(0.f, look.x * kLookFactor, 0.f));
  m_Pitch = std::clamp(m_Pitch + look.y * kLookFactor, -kPitchLimit, kPitchLimit);
  eng::Transform& cam = m_ViewCamera->transform();
  cam.SetLocalEulerAngles({-m_Pitch, cam.localEulerAngles().y, 0.f});
}

float PlayerController::ReadJoystick() {
  float h = _joystick->Horizontal();
  float v = _joystick->Vertical();
  float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
  m_MoveInput = {h, v};
  if (glm::dot(m_MoveInput, m_MoveInput) > 1.f) m_MoveInput = glm::normalize(m_MoveInput);
  return speed;
}

void PlayerController::FixedUpdate() {
  float speed = ReadJoystick();
  glm::vec3 desired = transform().forward() * m_MoveInput.y + transform().right() * m_MoveInput.x;

  eng::RaycastHit ground;
  Physics::SphereCast(transform().position(), m_Capsule->radius, glm::vec3(0.f, -1.f, 0.f), ground,
                      m_Capsule->height / 2.f);
  glm::vec3 n = ground.normal;
  // Removes the part of the direction that points into or out of the ground, so the walk follows
  // the slope. Going forward (0, 0, 1) up a slope with normal (0, 0.8, -0.6) leaves (0, 0.48,
  // 0.64), which normalises to (0, 0.6, 0.8).
  if (n != glm::vec3(0.f)) desired -= glm::dot(desired, n) * n;
  float len = glm::length(desired);
  // Normalising drops the stick's strength: a deflection of 0.3 walks as fast as a full one. The
  // length test avoids dividing by zero when the stick is centred.
  desired = len > 0.00001f ? desired / len : glm::vec3(0.f);

  // Only the horizontal parts are taken, so a speed of 5 gives z = 4 on the slope above. The
  // vertical part belongs to gravity and jumping.
  m_MoveVelocity.x = desired.x * speed;
  m_MoveVelocity.z = desired.z * speed;

  float dt = Time::fixedDeltaTime();
  if (m_Capsule->isGrounded()) {
    // This is set anew each grounded step rather than added up, so no falling speed builds up
    // while standing. A latched jump then replaces it.
    m_MoveVelocity.y = -m_StickToGroundForce;
    if (m_JumpLatched) {
      m_MoveVelocity.y = m_JumpSpeed;
      PlayJumpClip();
      m_JumpLatched = false;
      m_InJump = true;
    }
  } else {
    // With a gravity of 10 and a multiplier of 2, the vertical speed drops by 0.4 in each step of
    // 0.02 s.
    m_MoveVelocity += Physics::gravity() * m_GravityMultiplier * dt;
  }
  m_LastMoveFlags = m_Capsule->Move(m_MoveVelocity * dt);

  AdvanceStepCycle(speed);
  ApplyHeadBob(speed);
}

void PlayerController::AdvanceStepCycle(float speed) {
  glm::vec3 velocity = m_Capsule->velocity();
  // Progress grows with the real speed plus the chosen one. Walking at 5 adds 5 + 5 = 10 per
  // second, so an interval of 5 gives a step about every half second; running at 10 adds 10 + 7 =
  // 17.
  if (glm::dot(velocity, velocity) > 0.f && m_MoveInput != glm::vec2(0.f))
    m_StepProgress += (glm::length(velocity) + speed * StepFactor()) * Time::fixedDeltaTime();
  if (!(m_StepProgress > m_NextStepAt)) return;
  // Counting from the progress reached, not from the old mark, keeps a long step from causing two
  // sounds in a row. The mark also moves on in the air, where PlayStepClip stays silent.
  m_NextStepAt = m_StepProgress + m_StepInterval;
  PlayStepClip();
}

void PlayerController::PlayStepClip() {
  if (!m_Capsule->isGrounded()) return;
  auto& clips = m_FootstepSounds;
  // With one clip there is nothing to alternate with, and with none nothing to play.
  if (clips.empty()) return;
  if (clips.size() == 1) {
    m_Audio->clip = clips[0];
    m_Audio->PlayOneShot(*clips[0], FloorUnderfoot());
    return;
  }
  // Slot 0 holds the clip played last, so it is never chosen twice running.
  int n = eng::Random::Range(1, int(clips.size()));
  eng::AudioClip& chosen = *clips[n];
  m_Audio->clip = clips[n];
  m_Audio->PlayOneShot(chosen, FloorUnderfoot());
  // The swap returns the previously played clip to the choice: [A, B, C] with n = 2 becomes [C, B,
  // A]. It reorders m_FootstepSounds itself, so the list does not keep its configured order.
  std::swap(clips[n], clips[0]);
}

// The floor only colours the step the cycle chose: a ray straight down from
// the capsule's centre finds the point the feet stand on, and the patch there
// names how it sounds.
eng::SoundVariant PlayerController::FloorUnderfoot() const {
  eng::RaycastHit hit;
  // For a capsule of height 2 the ray is 1.3 long. A miss, or a point without a patch, gives the
  // default variant.
  float reach = m_Capsule->height * 0.5f + kFloorReach;
  if (!Physics::Raycast(m_Capsule->WorldCenter(), glm::vec3(0.f, -1.f, 0.f), hit, reach)) return {};
  const FloorSound* floor = FloorSound::At(hit.point);
  return floor ? floor->Variant() : eng::SoundVariant{};
}

void PlayerController::ApplyHeadBob(float speed) {
  if (!m_UseHeadBob) return;
  eng::Transform& cam = m_ViewCamera->transform();
  glm::vec3 velocity = m_Capsule->velocity();
  glm::vec3 pos;
  // Moving on the ground takes the whole bobbed position. Otherwise only the height is reset, and
  // x and z stay where the bob left them. Both branches subtract the jump bob, so the landing dip
  // also shows when standing still.
  if (glm::length(velocity) > 0.f && m_Capsule->isGrounded()) {
    cam.localPosition = m_HeadBob.DoHeadBob(glm::length(velocity) + speed * StepFactor());
    pos = cam.localPosition;
    pos.y -= m_JumpBob.Offset();
  } else {
    pos = cam.localPosition;
    pos.y = m_CameraRestPosition.y - m_JumpBob.Offset();
  }
  cam.localPosition = pos;
}

void PlayerController::PlayJumpClip() {
  m_Audio->clip = m_JumpSound;
  m_Audio->Play();
}

void PlayerController::PlayLandClip() {
  m_Audio->clip = m_LandSound;
  m_Audio->Play();
  // The wait is in units of step progress, not seconds: at a walking rate of 10 per second it
  // lasts 0.05 s. It replaces whatever mark was pending.
  m_NextStepAt = m_StepProgress + kLandingStepWait;
}

void PlayerController::OnCapsuleHit(const eng::CapsuleHit& hit) {
  eng::Rigidbody* body = hit.collider->attachedRigidbody();
  // The flags are the previous move's: the one under way has not returned yet.
  if (m_LastMoveFlags == eng::CollisionBelow) return;
  // Colliders without a body have nothing to push, and kinematic bodies do not respond to
  // impulses.
  if (!body || body->isKinematic) return;
  body->AddForceAtPosition(m_Capsule->velocity() * kPushShare, hit.point, eng::ForceMode::Impulse);
}

void PlayerController::ChangeSpeed(float factor) {
  // Factors compound, so a change is undone with its reciprocal: 2 and then 0.5 restores the
  // speed. A factor of 0 cannot be undone this way.
  m_WalkSpeed *= factor;
  m_RunSpeed *= factor;
}

void PlayerController::Reflect(eng::TypeBuilder<PlayerController>& t) {
  using P = PlayerController;
  // isRunning is static, so it has no pointer to member and goes through a pair of accessors
  // instead. Writing it through one controller changes it for the whole class.
  t.Field("playerBody", &P::playerBody)
      .Property(
          "isRunning", [](P&) -> eng::Value { return P::isRunning; },
          [](P&, const eng::Value& v, std::string& err) {
            // The comma expression assigns first and then returns true. A value of another type
            // leaves the flag as it was and fills in the error.
            if (auto* b = std::get_if<bool>(&v)) return P::isRunning = *b, true;
            err = "expected true or false";
            return false;
          })
      .Field("m_IsWalking", &P::m_IsWalking)
      .Field("m_WalkSpeed", &P::m_WalkSpeed)
      .Field("m_RunSpeed", &P::m_RunSpeed)
      .Field("m_RunstepLenghten", &P::m_RunstepLenghten)
      .Field("m_JumpSpeed", &P::m_JumpSpeed)
      .Field("m_StickToGroundForce", &P::m_StickToGroundForce)
      .Field("m_GravityMultiplier", &P::m_GravityMultiplier)
      .Field("m_MouseLook", &P::m_MouseLook)
      .Field("m_UseFovKick", &P::m_UseFovKick)
      .Field("m_FovKick", &P::m_FovKick)
      .Field("m_UseHeadBob", &P::m_UseHeadBob)
      .Field("m_HeadBob", &P::m_HeadBob)
      .Field("m_JumpBob", &P::m_JumpBob)
      .Field("m_StepInterval", &P::m_StepInterval)
      .Field("m_FootstepSounds", &P::m_FootstepSounds)
      .Field("m_JumpSound", &P::m_JumpSound)
      .Field("m_LandSound", &P::m_LandSound)
      .Field("_joystick", &P::_joystick)
      .Field("m_ViewCamera", &P::m_ViewCamera)
      .Field("m_JumpLatched", &P::m_JumpLatched)
      .Field("m_MoveInput", &P::m_MoveInput)
      .Field("m_MoveVelocity", &P::m_MoveVelocity)
      .Field("m_Capsule", &P::m_Capsule)
      .Property(
          "m_LastMoveFlags", [](P& p) -> eng::Value { return std::int64_t(p.m_LastMoveFlags); },
          [](P& p, const eng::Value& v, std::string& err) {
            auto* n = std::get_if<std::int64_t>(&v);
            // The range is tested while the value is still signed, because a negative number would
            // wrap to a large one in the cast to unsigned.
            if (n && *n >= 0 && *n <= std::int64_t(eng::CollisionSides | eng::CollisionAbove | eng::CollisionBelow))
              return p.m_LastMoveFlags = unsigned(*n), true;
            err = "expected collision flags from 0 to 7";
            return false;
          })
      .Field("m_WasGrounded", &P::m_WasGrounded)
      .Field("m_CameraRestPosition", &P::m_CameraRestPosition)
      .Field("m_StepProgress", &P::m_StepProgress)
      .Field("m_NextStepAt", &P::m_NextStepAt)
      .Field("m_InJump", &P::m_InJump)
      .Field("m_Audio", &P::m_Audio)
      .Field("m_Pitch", &P::m_Pitch)
      .Field("jumpButton", &P::jumpButton)
      .Method("ChangeSpeed", &P::ChangeSpeed);
}

}  // namespace game
