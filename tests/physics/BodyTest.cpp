/*
 * Checks how rigid bodies answer impulses, gravity, kinematic moves, child colliders and thin
 * walls. Tests build a tiny scene, run a counted number of 0.02 s frames through Steps, then
 * compare positions, velocities or ray hits with values worked out from that step length. Crate
 * leaves gravity off unless asked, so an impulse test sees nothing but its impulse.
 */
#include "PhysicsFixture.h"
#include "engine/app/Primitive.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

GameObject& Crate(World& w, glm::vec3 pos, float mass, bool gravity = false) {
  auto& o = w.CreateObject("Crate");
  o.transform().localPosition = pos;
  o.AddComponent<BoxCollider>();
  auto& rb = o.AddComponent<Rigidbody>();
  rb.mass = mass;
  rb.useGravity = gravity;
  return o;
}

}  // namespace

TEST_F(PhysicsFixture, ImpulseChangesVelocityByImpulseOverMass) {
  for (float mass : {0.5f, 2.f, 10.f}) {
    auto& o = Crate(world(), {0.f, 10.f, 0.f}, mass);
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.AddForce({4.f, 0.f, -2.f}, ForceMode::Impulse);  // right after creation, before any step
    // Multiplying by the mass gives the impulse back, so one tolerance serves all three masses: at
    // 0.5 the velocity is 8 and 8 * 0.5 = 4.
    glm::vec3 momentum = rb.velocity() * mass;
    EXPECT_NEAR(momentum.x, 4.f, 1e-4) << mass;
    EXPECT_NEAR(momentum.z, -2.f, 1e-4) << mass;
    // Off-centre, the same impulse gives the same linear change and a spin.
    rb.SetVelocity(glm::vec3(0.f));
    rb.AddForceAtPosition({4.f, 0.f, 0.f}, o.transform().position() + glm::vec3(0.f, 0.5f, 0.f), ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().x * mass, 4.f, 1e-4) << mass;
    // The crates are all created at the same spot, so this one must go before the next mass is
    // tried.
    world().Destroy(o);
  }
}

TEST_F(PhysicsFixture, LooseBodiesFallAndLandWhileKinematicOnesIgnorePushes) {
  Ground();
  auto& loose = Crate(world(), {0.f, 3.f, 0.f}, 1.f, true);
  auto& fixed = Crate(world(), {4.f, 3.f, 0.f}, 1.f, true);
  fixed.GetComponent<Rigidbody>()->isKinematic = true;
  Steps(5);
  EXPECT_LT(loose.transform().position().y, 3.f);
  fixed.GetComponent<Rigidbody>()->AddForce({10.f, 0.f, 0.f}, ForceMode::Impulse);
  Steps(150);
  // The ground's top is at y = 0, so a unit crate rests with its centre at 0.5. Falling 2.5 m
  // takes about 0.7 s and 155 steps give 3.1 s, which leaves time to settle.
  EXPECT_NEAR(loose.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(fixed.transform().position(), glm::vec3(4.f, 3.f, 0.f));
  // A kinematic body is moved by its transform, and rays see it there.
  fixed.transform().localPosition = {4.f, 1.f, 6.f};
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({4, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Crate");
  // The crate's centre is at z = 6 and its near face half a metre closer, at 5.5.
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3);
}

TEST_F(PhysicsFixture, WorldGravityDrivesBodies) {
  rt.physics().gravity = {0.f, 0.f, 0.f};
  auto& floating = Crate(world(), {0.f, 3.f, 0.f}, 1.f, true);
  Steps(20);
  EXPECT_EQ(floating.transform().position(), glm::vec3(0.f, 3.f, 0.f));
  Physics::SetGravity({0.f, -10.f, 0.f});
  Steps(10);  // 0.2 s
  // Ten steps at 10 m/s² give 0.2 * 10 = 2 m/s, also for a body that has hung still for 20 steps.
  EXPECT_NEAR(floating.GetComponent<Rigidbody>()->velocity().y, -2.f, 0.05f);
}

TEST_F(PhysicsFixture, ColliderOnAChildMovesWithTheBodyOfItsAncestor) {
  auto& root = world().CreateObject("Cart");
  root.transform().localPosition = {0.f, 0.f, 5.f};
  auto& rb = root.AddComponent<Rigidbody>();
  rb.useGravity = false;
  auto& wheel = world().CreateObject("Wheel");
  wheel.transform().SetParent(&root.transform());
  wheel.transform().localPosition = {2.f, 0.f, 0.f};
  auto& sphere = wheel.AddComponent<SphereCollider>();
  EXPECT_EQ(sphere.attachedRigidbody(), &rb);
  rb.SetVelocity({0.f, 0.f, 5.f});
  Steps(10);  // 1 m further
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &sphere);
  // The wheel starts at z = 5, rides 1 m with the cart to z = 6, and its sphere begins 0.5 before
  // that.
  EXPECT_NEAR(hit.distance, 5.5f, 0.02f);
}

TEST_F(PhysicsFixture, FastSmallBodiesStopAtThinWalls) {
  Box("Berm", {0.f, 0.f, 5.f}, {10.f, 10.f, 0.2f});
  auto& shot = CreatePrimitive(PrimitiveType::Sphere);
  shot.transform().localScale = glm::vec3(0.2f);
  auto& rb = shot.AddComponent<Rigidbody>();
  rb.useGravity = false;
  rb.AddForce({0.f, 0.f, 40.f}, ForceMode::Impulse);  // 0.8 m per step
  // Unblocked, 30 steps would carry the ball 24 m. The wall is only 0.2 m thick, so a check at
  // step ends alone could miss it.
  Steps(30);
  EXPECT_LT(shot.transform().position().z, 5.f);
}
