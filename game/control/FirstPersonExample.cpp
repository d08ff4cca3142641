/*
 * Splits touch input between two clocks: looking, firing and the jump request are handled each
 * frame, while the stick moves the capsule on the physics step. A jump crosses from one to the
 * other as the jumpPending flag, which the next physics step uses up. Awake binds the transforms
 * and the capsule that the other methods work through, so it has to run first.
 */
#include "game/control/FirstPersonExample.h"

#include <algorithm>

#include "engine/app/Primitive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

namespace game {

namespace {
constexpr float kExampleLookFactor = 12.f;
constexpr float kExamplePitchLimit = 60.f;
constexpr float kFireCooldown = 0.15f;
constexpr float kGroundFactor = 7.f;
constexpr float kFall = -10.f;
constexpr float kJump = 25.f;
constexpr float kProjectileScale = 0.2f;
constexpr double kProjectileLife = 3.5;
}  // namespace

FirstPersonExample::FirstPersonExample() { canFire = true; }

void FirstPersonExample::Awake() {
  bodyTransform.Reset(&transform());
  eng::Camera* cam = eng::Camera::main();
  viewTransform.Reset(cam ? &cam->transform() : nullptr);
  capsule.Reset(GetComponent<eng::CharacterCapsule>());
}

void FirstPersonExample::Update() {
  // The timer runs only while firing is locked. With frames of 0.1 s it reads 0.1 and then 0.2, so
  // the lock opens on the second frame after a shot, before the button is read, and a held button
  // fires in that same frame.
  if (!canFire) {
    fireTimer += eng::Time::deltaTime();
    if (fireTimer > kFireCooldown) {
      canFire = true;
      fireTimer = 0.f;
    }
  }
  if (eng::TouchKit::GetDown("jumpBtn")) RequestJump();
  if (eng::TouchKit::GetPress("fireBtn")) PlayerFiring();
  glm::vec2 look = eng::TouchKit::GetAxis("Touchpad");
  PlayerRotation(look.x, look.y);
}

void FirstPersonExample::RequestJump() {
  // The ground is checked when the button goes down, not again when MovePlayer carries the jump
  // out.
  if (capsule->isGrounded()) jumpPending = true;
}

void FirstPersonExample::PlayerRotation(float h, float v) {
  bodyTransform->Rotate(glm::vec3(0.f, h * kExampleLookFactor, 0.f));
  // The clamp works on the running sum, so a pitch of 55 with v = 1 reaches 67 and is held at 60.
  pitch = std::clamp(pitch + v * kExampleLookFactor, -kExamplePitchLimit, kExamplePitchLimit);
  viewTransform->SetLocalEulerAngles({-pitch, viewTransform->localEulerAngles().y, 0.f});
}

void FirstPersonExample::PlayerFiring() {
  if (!canFire) return;
  canFire = false;
  eng::GameObject& shot = eng::CreatePrimitive(cubeProjectile ? eng::PrimitiveType::Cube : eng::PrimitiveType::Sphere);
  // The projectile starts at the body's right, but its push below follows the camera, so it flies
  // where the player looks, pitch included.
  shot.transform().SetPosition(bodyTransform->position() + bodyTransform->right());
  shot.transform().localScale = glm::vec3(kProjectileScale);
  auto& body = shot.AddComponent<eng::Rigidbody>();
  eng::Transform& cam = eng::Camera::main()->transform();
  // Each random draw is a statement of its own because C++ does not fix the order in which the
  // operands of one expression are evaluated. Merged into one sum, the same random sequence could
  // give another shot.
  float r1 = eng::Random::Range(25.f, 35.f);
  glm::vec3 impulse = cam.forward() * r1;
  float r2 = eng::Random::Range(-2.f, 2.f);
  impulse += cam.right() * r2;
  float r3 = eng::Random::Range(-2.f, 2.f);
  impulse += cam.up() * r3;
  body.AddForce(impulse, eng::ForceMode::Impulse);
  eng::World::Current()->Destroy(shot, kProjectileLife);
}

void FirstPersonExample::FixedUpdate() {
  glm::vec2 stick = eng::TouchKit::GetAxis("Joystick");
  MovePlayer(stick.x, stick.y);
}

void FirstPersonExample::MovePlayer(float h, float v) {
  bool grounded = capsule->isGrounded();
  glm::vec3 f = bodyTransform->forward(), r = bodyTransform->right();
  glm::vec3 move{f.x * v + r.x * h, kFall, f.z * v + r.z * h};
  if (jumpPending) {
    jumpPending = false;
    cubeProjectile = !cubeProjectile;
    move.y = kJump;
  }
  // The factor scales the vertical part too: a grounded fall becomes -70 and a grounded jump 175.
  // The jump speed lasts one physics step, which at 0.02 s lifts the capsule 3.5 units; after that
  // it sinks at 10 per second.
  if (grounded) move *= kGroundFactor;
  capsule->Move(move * eng::Time::fixedDeltaTime());
}

void FirstPersonExample::Reflect(eng::TypeBuilder<FirstPersonExample>& t) {
  using F = FirstPersonExample;
  t.Field("bodyTransform", &F::bodyTransform)
      .Field("viewTransform", &F::viewTransform)
      .Field("capsule", &F::capsule)
      .Field("pitch", &F::pitch)
      .Field("jumpPending", &F::jumpPending)
      .Field("cubeProjectile", &F::cubeProjectile)
      .Field("fireTimer", &F::fireTimer)
      .Field("canFire", &F::canFire)
      .Method("PlayerFiring", &F::PlayerFiring)
      .Method("PlayerClicked", &F::PlayerClicked);
}

}  // namespace game
