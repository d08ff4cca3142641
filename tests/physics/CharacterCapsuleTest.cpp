/*
 * Checks how the character capsule slides, climbs, lands and reports contacts, mostly by calling
 * Move directly and comparing position, flags and hits with worked geometry. CapsuleFixture lays a
 * ground whose top is y = 0 before each test; tests that loop over cases open a new scene each
 * time and must lay it again. Walker drives moves from the step loop, and HitLog records
 * callbacks. Positions are the capsule's centre, so standing on the ground means y = 1 +
 * skinWidth.
 */
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// Walks the capsule at a fixed velocity, one move per physics step.
class Walker : public Component {
 public:
  glm::vec3 velocity{0.f};
  // The same object must carry a CharacterCapsule, since the looked-up pointer is used directly.
  // At 5 m/s one 0.02 s step asks for 0.1 m.
  void FixedUpdate() override { GetComponent<CharacterCapsule>()->Move(velocity * Time::deltaTime()); }
};

class HitLog : public Component {
 public:
  // Hits stay in the order they arrived. The collider in each is a pointer, so read it while the
  // object that was hit still exists.
  std::vector<CapsuleHit> hits;
  void OnCapsuleHit(const CapsuleHit& hit) override { hits.push_back(hit); }
};

struct CapsuleFixture : PhysicsFixture {
  void SetUp() override {
    PhysicsFixture::SetUp();
    Ground();
  }
  // A ramp whose top face starts at (1, 0, 0) and rises along +x at `degrees`.
  void Ramp(float degrees) {
    float a = glm::radians(degrees), length = 8.f;
    glm::vec3 along{std::cos(a), std::sin(a), 0.f}, normal{-std::sin(a), std::cos(a), 0.f};
    // Goes half the length up the slope, then half the 1 m thickness down from the surface, which
    // puts the lower edge of the top face at (1, 0, 0). At 30 degrees the centre comes out near
    // (4.71, 1.57, 0).
    glm::vec3 center = glm::vec3(1.f, 0.f, 0.f) + along * (length * 0.5f) - normal * 0.5f;
    auto& ramp = Box("Ramp", center, {length, 1.f, 6.f});
    ramp.transform().SetRotation(glm::angleAxis(a, glm::vec3(0.f, 0.f, 1.f)));
  }
  // Walks along +x from the origin in moves of 0.1 m, pressed to the ground.
  glm::vec3 WalkForward(CharacterCapsule& c, int moves) {
    // The small downward part keeps the capsule in contact, so isGrounded() still holds after the
    // last move.
    for (int i = 0; i < moves; ++i) c.Move({0.1f, -0.05f, 0.f});
    return c.transform().position();
  }
};

}  // namespace

TEST_F(CapsuleFixture, FlatWalkReachesTheDisplacementAndReportsItsVelocity) {
  auto& c = Player();
  c.gameObject().AddComponent<Walker>().velocity = {5.f, -1.f, 0.f};
  Steps(10);  // 0.2 s
  EXPECT_NEAR(c.transform().position().x, 1.f, 1e-4);
  EXPECT_NEAR(c.transform().position().y, 1.f + c.skinWidth, 1e-3);
  EXPECT_TRUE(c.isGrounded());
  EXPECT_NEAR(c.velocity().x, 5.f, 1e-3);
  // The reported velocity is the movement achieved, not the one asked for: the ground absorbs the
  // 1 m/s downward push.
  EXPECT_NEAR(c.velocity().y, 0.f, 1e-3);
  EXPECT_EQ(c.collisionFlags(), unsigned(CollisionBelow));
}

TEST_F(CapsuleFixture, GroundedOnlyAfterAMoveThatTouchedBelow) {
  auto& c = Player({0.f, 2.f, 0.f});
  EXPECT_FALSE(c.isGrounded());
  c.Move({0.1f, 0.f, 0.f});
  EXPECT_FALSE(c.isGrounded());
  // The drop asked for is longer than the 2 m gap, so the ground has to cut it short.
  EXPECT_EQ(c.Move({0.f, -5.f, 0.f}), unsigned(CollisionBelow));
  EXPECT_TRUE(c.isGrounded());
  EXPECT_NEAR(c.transform().position().y, 1.f + c.skinWidth, 1e-3);
  c.Move({0.f, 0.5f, 0.f});
  EXPECT_FALSE(c.isGrounded());
}

TEST_F(CapsuleFixture, WallTurnsTheMoveAlongItself) {
  Box("Wall", {2.5f, 1.f, 0.f}, {1.f, 4.f, 20.f});  // face at x = 2
  auto& c = Player();
  unsigned flags = c.Move({3.f, 0.f, 3.f});
  EXPECT_TRUE(flags & CollisionSides);
  glm::vec3 p = c.transform().position();
  // Contact with the face would put the centre at 2 - 0.5 = 1.5, and the skin keeps it a little
  // short of that. The z part of the move must survive almost whole.
  EXPECT_GT(p.x, 1.4f);
  EXPECT_LT(p.x, 1.5f);
  EXPECT_GT(p.z, 2.9f);
  EXPECT_LE(p.z, 3.f + 1e-4f);
}

TEST_F(CapsuleFixture, CeilingStopsTheRiseAndSetsAbove) {
  Box("Ceiling", {0.f, 3.5f, 0.f}, {10.f, 1.f, 10.f});  // underside at y = 3
  auto& c = Player();
  unsigned flags = c.Move({0.f, 2.f, 0.f});
  EXPECT_EQ(flags, unsigned(CollisionAbove));
  // The capsule is 2 m tall, so a free rise of 2 m would take its top to about 4, well past the
  // underside.
  float top = c.transform().position().y + c.height * 0.5f;
  EXPECT_LT(top, 3.f);
  EXPECT_GT(top, 3.f - c.skinWidth - 1e-3f);
}

TEST_F(CapsuleFixture, SlopesUpToTheLimitAreClimbed) {
  struct Case {
    float degrees;
    bool climbed;
  };
  for (Case k : {Case{30.f, true}, Case{60.f, false}}) {
    SCOPED_TRACE(k.degrees);
    // A new scene drops the previous ramp and player along with the ground from SetUp.
    world().NewScene("slope");
    Ground();
    Ramp(k.degrees);
    auto& c = Player();
    c.Move({0.f, -0.1f, 0.f});
    glm::vec3 p = WalkForward(c, 40);
    if (k.climbed) {
      // At x = 3.5 the capsule is 2.5 m past the foot of the ramp, where a 30 degree surface is
      // 2.5 * 0.577 = 1.44 m high, so asking for a 1.2 m rise leaves some slack.
      EXPECT_GT(p.x, 3.5f);
      EXPECT_GT(p.y - 1.08f, 1.2f);
      EXPECT_TRUE(c.isGrounded());
    } else {
      EXPECT_LT(p.x, 1.f);
      EXPECT_LT(p.y - 1.08f, 0.05f);
    }
  }
}

TEST_F(CapsuleFixture, StepsUpToTheStepOffsetAreClimbed) {
  struct Case {
    float height;
    bool climbed;
  };
  // A height of 0.3 must still be climbed and 0.45 must not, which brackets the default step
  // offset.
  for (Case k : {Case{0.2f, true}, Case{0.3f, true}, Case{0.45f, false}}) {
    SCOPED_TRACE(k.height);
    world().NewScene("step");
    Ground();
    Box("Step", {3.f, k.height * 0.5f, 0.f}, {4.f, k.height, 6.f});  // from x = 1 to 5
    auto& c = Player();
    c.Move({0.f, -0.1f, 0.f});
    glm::vec3 p = WalkForward(c, 20);
    if (k.climbed) {
      // Twenty moves of 0.1 m give the full 2 m, so climbing costs no forward distance.
      EXPECT_NEAR(p.x, 2.f, 1e-3);
      EXPECT_NEAR(p.y, k.height + 1.f + c.skinWidth, 2e-3);
      EXPECT_TRUE(c.isGrounded());
    } else {
      EXPECT_LE(p.x, 1.f - c.radius + 1e-3f);  // still against the face
      EXPECT_NEAR(p.y, 1.f + c.skinWidth, 2e-3);
    }
  }
}

TEST_F(CapsuleFixture, NoSpeedPassesThroughAThinWall) {
  Box("Thin", {1.25f, 1.f, 0.f}, {0.1f, 4.f, 4.f});  // 0.1 m thick, face at x = 1.2
  auto& c = Player();
  for (float metres : {1.f, 4.f, 1000.f}) {  // 50 m/s, 200 m/s and far beyond, in one 0.02 s step
    // The player is not put back between moves, so the second and third start right at the wall.
    c.Move({metres, 0.f, 0.f});
    EXPECT_LT(c.transform().position().x, 1.2f - c.radius) << metres;
  }
}

TEST_F(CapsuleFixture, EachTouchedColliderIsReportedOnceDuringTheMove) {
  Box("Wall", {2.5f, 1.f, 0.f}, {1.f, 4.f, 20.f});
  auto& c = Player();
  auto& log = c.gameObject().AddComponent<HitLog>();
  // Mostly sideways with a slight push down, so one move meets both the wall and the ground.
  glm::vec3 disp{3.f, -0.2f, 0.f};
  c.Move(disp);
  ASSERT_EQ(log.hits.size(), 2u);
  EXPECT_EQ(log.hits[0].collider->gameObject().name, "Wall");
  EXPECT_NEAR(log.hits[0].normal.x, -1.f, 1e-3);
  EXPECT_NEAR(log.hits[0].point.x, 2.f, 1e-3);
  EXPECT_NEAR(glm::length(log.hits[0].moveDirection - glm::normalize(disp)), 0.f, 1e-5);
  // The hit describes the whole requested move, not the part left after sliding: sqrt(3² + 0.2²)
  // is about 3.007.
  EXPECT_NEAR(log.hits[0].moveLength, glm::length(disp), 1e-5);
  EXPECT_EQ(log.hits[1].collider->gameObject().name, "Ground");
  EXPECT_NEAR(log.hits[1].normal.y, 1.f, 1e-3);
}

TEST_F(CapsuleFixture, ACallbackThatDestroysWhatWasHitDoesNotUpsetTheMove) {
  struct Breaker : Component {
    void OnCapsuleHit(const CapsuleHit& hit) override {
      // Destroys the object while Move is still running. The name test leaves the other colliders
      // that are hit, such as the ground, alone.
      if (hit.collider->gameObject().name == "Glass") World::Current()->Destroy(hit.collider->gameObject());
    }
  };
  Box("Glass", {1.25f, 1.f, 0.f}, {0.1f, 4.f, 4.f});
  auto& c = Player();
  c.gameObject().AddComponent<Breaker>();
  c.Move({1.f, 0.f, 0.f});
  EXPECT_EQ(world().FindObject("Glass"), nullptr);
  c.Move({1.f, 0.f, 0.f});
  // The first move was still stopped by the glass, at 1.2 - 0.5 = 0.7 less the skin, about 0.62.
  // The second covers its full metre because the glass is gone.
  EXPECT_NEAR(c.transform().position().x, 1.f + 0.62f, 0.05f);
}
