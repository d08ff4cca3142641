/*
 * Checks rays and sphere casts against small scenes: the nearest hit, length limits, layer and
 * trigger filters, casts begun inside a shape, and colliders that are scaled, moved or destroyed.
 * Expected distances are worked from the box or sphere surface facing the ray, so a unit box
 * centred at z = 5 is hit at 4.5. Colliders answer queries right after they are created; only the
 * test that moves an object between two queries runs a frame.
 */
#include "PhysicsFixture.h"
#include "engine/app/Primitive.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// A row that expects a miss carries a distance of 0, which the loop does not read.
struct RayCase {
  const char* what;
  glm::vec3 origin, direction;
  float maxDistance;
  const char* expect;  // name of the collider hit, or "" for none
  float distance;
};

}  // namespace

TEST_F(PhysicsFixture, RayHitsTheFirstColliderWithinItsLength) {
  Box("Near", {0.f, 0.f, 5.f}, {1.f, 1.f, 1.f});
  Box("Far", {0.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
  // Near spans z = 4.5 to 5.5, so a length of 4 falls short and 4.6 reaches it. With direction (0,
  // 0, 7) the length and distance still count metres, not multiples of the vector. From z = 20
  // looking back, Far's rear face at 10.5 gives 9.5.
  const RayCase cases[] = {
      {"hit", {0, 0, 0}, {0, 0, 1}, 100.f, "Near", 4.5f},
      {"miss beside", {3, 0, 0}, {0, 0, 1}, 100.f, "", 0.f},
      {"beyond the length", {0, 0, 0}, {0, 0, 1}, 4.f, "", 0.f},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, 4.6f, "Near", 4.5f},
      {"near shields far, from behind too", {0, 0, 20}, {0, 0, -1}, 100.f, "Far", 9.5f},
      {"default length is unlimited", {0, 0, -500}, {0, 0, 1}, Physics::kInfinity, "Near", 504.5f},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
    // This has to stop the test on a mismatch, because the checks below follow hit.collider
    // whenever the cast reports a hit.
    ASSERT_EQ(got, c.expect[0] != '\0') << c.what;
    if (!got) {
      EXPECT_EQ(hit.collider, nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(hit.collider->gameObject().name, c.expect) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.what;
    glm::vec3 dir = glm::normalize(c.direction);
    EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * c.distance)), 0.f, 1e-3) << c.what;
    // The rays meet these faces head on, so the normal must point straight back along the ray.
    EXPECT_NEAR(glm::dot(hit.normal, -dir), 1.f, 1e-4) << c.what;
  }
}

TEST_F(PhysicsFixture, RaySkipsIgnoreLayerAndTriggersUnlessAsked) {
  auto& hidden = Box("Hidden", {0.f, 0.f, 3.f}, {1.f, 1.f, 1.f});
  // The layer is set after the box was created, and the next query must already respect it.
  hidden.layer = kIgnoreRaycastLayer;
  auto& zone = Box("Zone", {0.f, 0.f, 6.f}, {1.f, 1.f, 1.f});
  zone.GetComponent<Collider>()->isTrigger = true;
  Box("Wall", {0.f, 0.f, 9.f}, {1.f, 1.f, 1.f});

  RaycastHit hit;
  // With default arguments the layer mask turns Hidden away and the trigger setting turns Zone
  // away, though both are nearer than Wall.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, ~0u));
  EXPECT_EQ(hit.collider->gameObject().name, "Hidden");
  // Starts at z = 4, beyond Hidden's far face at 3.5, so the trigger setting alone decides between
  // Zone and Wall.
  ASSERT_TRUE(Physics::Raycast({0, 0, 4}, {0, 0, 1}, hit, 100.f, kDefaultRaycastLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->gameObject().name, "Zone");
}

TEST_F(PhysicsFixture, RayFromInsideTheCapsulePassesOutThroughIt) {
  Ground();
  auto& player = Player();
  Box("Shelf", {0.f, 1.5f, 3.f}, {2.f, 2.f, 1.f});
  // The eye is 0.6 above the centre, inside the capsule, whose top is 1 above it. Shelf spans y =
  // 0.5 to 2.5, so a level ray from there meets it.
  glm::vec3 eye = player.transform().position() + glm::vec3(0.f, 0.6f, 0.f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(eye, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Shelf");
  // From outside the capsule is an ordinary target with its object's tag.
  ASSERT_TRUE(Physics::Raycast(eye + glm::vec3(0, 0, -5), {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &player) << hit.collider->gameObject().name << " " << hit.distance;
  EXPECT_EQ(hit.collider->tag(), "Player");
}

TEST_F(PhysicsFixture, ScaledAndOffsetShapesFollowTheirObjects) {
  auto& box = Box("Crate", {0.f, 0.f, 5.f}, {1.f, 1.f, 1.f});
  box.transform().localScale = {1.f, 1.f, 4.f};  // now 4 deep: front face at z = 3
  auto& ball = world().CreateObject("Ball");
  ball.transform().localPosition = {10.f, 0.f, 0.f};
  auto& sphere = ball.AddComponent<SphereCollider>();
  // The offset puts the sphere's centre at z = 2 and its near side at 1.5, which is 6.5 from a ray
  // that starts at z = -5.
  sphere.center = {0.f, 0.f, 2.f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.f, 1e-3);
  ASSERT_TRUE(Physics::Raycast({10, 0, -5}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3);
  // Moving the object between frames moves its collider for the next query.
  box.transform().localPosition = {0.f, 0.f, 15.f};
  // A frame of 1 ms, far shorter than the 0.02 s frames of Steps, is enough for queries to see the
  // new place. The box is still 4 deep, so its face is at 15 - 2 = 13.
  world().Frame(0.001);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 13.f, 1e-3);
}

TEST_F(PhysicsFixture, SphereCastGivesTheGroundNormalAndZeroOnAMiss) {
  Box("Ramp", {0.f, 0.f, 0.f}, {10.f, 1.f, 10.f}, {0.f, 0.f, 20.f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, hit, 10.f));
  // This is the up vector turned by 20 degrees about z, the same turn the ramp was given.
  glm::vec3 expected{-std::sin(glm::radians(20.f)), std::cos(glm::radians(20.f)), 0.f};
  // The absolute value accepts either direction along that line; the next check then demands the
  // one pointing up.
  EXPECT_NEAR(std::abs(glm::dot(hit.normal, expected)), 1.f, 1e-3);
  EXPECT_GT(hit.normal.y, 0.f);
  EXPECT_EQ(hit.collider->gameObject().name, "Ramp");

  // Filled with a non-zero value first, so that a zero afterwards shows the missed cast cleared
  // it.
  hit.normal = {1, 1, 1};
  EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 0.5f, {0, 1, 0}, hit, 10.f));
  EXPECT_EQ(hit.normal, glm::vec3(0.f));
  // Two metres down, the ball's lowest point is at 2.5 while the ramp's surface below it is near
  // 0.5, so the length runs out first.
  EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, hit, 2.f));
  EXPECT_EQ(hit.normal, glm::vec3(0.f));
}

TEST_F(PhysicsFixture, DestroyedColliderIsGoneFromQueriesAtOnce) {
  auto& box = Box("Item", {0.f, 0.f, 2.f}, {1.f, 1.f, 1.f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  world().Destroy(box);
  // No frame runs after Destroy, so the collider must have left the physics world within that
  // call.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsFixture, PrimitivesComeWithTheirDefaultColliders) {
  auto& cube = CreatePrimitive(PrimitiveType::Cube);
  cube.transform().localPosition = {0.f, 0.f, 3.f};
  auto& ball = CreatePrimitive(PrimitiveType::Sphere);
  ball.transform().localPosition = {5.f, 0.f, 3.f};
  ASSERT_NE(cube.GetComponent<BoxCollider>(), nullptr);
  ASSERT_NE(ball.GetComponent<SphereCollider>(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The cube is one unit wide and the ball has radius 0.5, so both begin at 3 - 0.5 = 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
}

// A cast begun inside a shape (the player's ground check starts inside its
// own capsule) passes through that shape, and what the filter turns away is
// never the ground.
TEST_F(PhysicsFixture, SphereCastFromInsideAShapeFindsTheGroundBelowIt) {
  struct Case {
    const char* what;
    glm::vec3 origin;
    unsigned layerMask;
    const char* hitName;  // nullptr: no hit
  };
  // Shell spans y = 2.5 to 3.5, so a start at 3 lies inside it and a start at 5 above it. Clearing
  // bit 3 of the mask removes Shell, and clearing bit 0 removes Ground, which keeps the default
  // layer.
  const std::vector<Case> cases = {
      {"inside the box", {0, 3, 0}, ~0u, "Ground"},
      {"above the box", {0, 5, 0}, ~0u, "Shell"},
      {"above, the box's layer masked", {0, 5, 0}, ~0u & ~(1u << 3), "Ground"},
      {"inside, the ground's layer masked", {0, 3, 0}, ~0u & ~1u, nullptr},
  };
  Box("Ground", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
  Box("Shell", {0.f, 3.f, 0.f}, {1.f, 1.f, 1.f}).layer = 3;
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = Physics::SphereCast(c.origin, 0.25f, {0, -1, 0}, hit, 10.f, c.layerMask);
    // Stops the test on a mismatch, so hitName is not null when it is compared below.
    ASSERT_EQ(found, c.hitName != nullptr) << c.what;
    if (found) {
      EXPECT_EQ(hit.collider->gameObject().name, c.hitName) << c.what;
    }
  }
}
