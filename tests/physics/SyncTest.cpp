/*
 * Checks when the physics world poses colliders again, by reading the Reposes() counter on either
 * side of a change and a SyncTransforms call. An increase of exactly one shows that the change was
 * noticed and that the bystanders were left alone. SyncFixture keeps raw pointers into the current
 * scene, so Build must run after each NewScene to renew them.
 */
#include <functional>

#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// A box two levels down a hierarchy, another box beside it that nothing
// touches, and a crate falling on its own body.
struct SyncFixture : PhysicsFixture {
  GameObject* grand = nullptr;
  GameObject* parent = nullptr;
  GameObject* box = nullptr;
  GameObject* elsewhere = nullptr;

  void SetUp() override {
    PhysicsFixture::SetUp();
    Build();
  }
  void Build() {
    grand = &world().CreateObject("Grand");
    parent = &world().CreateObject("Parent");
    parent->transform().SetParent(&grand->transform());
    box = &Box("Box", {0.f, 1.f, 0.f}, glm::vec3(1.f));
    box->transform().SetParent(&parent->transform());
    elsewhere = &world().CreateObject("Elsewhere");
    elsewhere->transform().localPosition = {5.f, 0.f, 0.f};
    Box("Still", {-5.f, 1.f, 0.f}, glm::vec3(1.f));
    auto& crate = Box("Crate", {0.f, 10.f, 8.f}, glm::vec3(1.f));
    crate.AddComponent<Rigidbody>().useGravity = true;
    // Syncing here uses up the poses that creation itself causes, so they don't count towards a
    // test's baseline.
    rt.physics().SyncTransforms();
  }

  std::uint64_t Reposes() { return rt.physics().Reposes(); }
};

struct MarkCase {
  const char* what;
  // Takes the fixture as an argument and looks up its pointers when run, so it acts on the objects
  // of the latest Build.
  std::function<void(SyncFixture&)> change;
};

}  // namespace

TEST_F(SyncFixture, EachChangeAColliderReadsPosesItAgainAndOnlyIt) {
  // The off and on cases end in the state they began in, yet must still cost one pose: neither
  // zero nor two.
  const MarkCase cases[] = {
      {"new parent", [](SyncFixture& f) { f.box->transform().SetParent(&f.elsewhere->transform()); }},
      {"own move", [](SyncFixture& f) { f.box->transform().localPosition.x += 1.f; }},
      {"ancestor move", [](SyncFixture& f) { f.grand->transform().localPosition.z += 2.f; }},
      {"ancestor turn",
       [](SyncFixture& f) {
         f.grand->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
       }},
      {"ancestor scale", [](SyncFixture& f) { f.parent->transform().localScale = glm::vec3(2.f); }},
      {"object off and on",
       [](SyncFixture& f) {
         f.box->SetActive(false);
         f.box->SetActive(true);
       }},
      {"ancestor off and on",
       [](SyncFixture& f) {
         f.grand->SetActive(false);
         f.grand->SetActive(true);
       }},
      {"box size", [](SyncFixture& f) { f.box->GetComponent<BoxCollider>()->size = glm::vec3(3.f); }},
      {"centre",
       [](SyncFixture& f) {
         f.box->GetComponent<BoxCollider>()->center = {0.f, 0.5f, 0.f};
       }},
      {"trigger flag", [](SyncFixture& f) { f.box->GetComponent<BoxCollider>()->isTrigger = true; }},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    world().NewScene("physics");
    Build();
    // Read after Build, so that only the change below can raise the counter.
    std::uint64_t before = Reposes();
    c.change(*this);
    rt.physics().SyncTransforms();
    EXPECT_EQ(Reposes() - before, 1u);
    // Bullet holds the pose the objects now give: a ray straight down onto the box's centre hits it.
    glm::vec3 centre = box->transform().TransformPoint(box->GetComponent<BoxCollider>()->center);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(centre + glm::vec3(0.f, 20.f, 0.f), {0.f, -1.f, 0.f}, hit, 40.f, ~0u, QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->gameObject().name, "Box");
    // Half the box's height in the world: a parent scale of 2 gives 1, and a size of 3 gives 1.5,
    // so that ray travels 18.5.
    float half = box->transform().lossyScale().y * box->GetComponent<BoxCollider>()->size.y * 0.5f;
    EXPECT_NEAR(hit.distance, 20.f - half, 1e-3f);
  }
}

TEST_F(SyncFixture, CollidersLeftAloneAreNotPosedAgainWhileABodyFalls) {
  std::uint64_t before = Reposes();
  glm::vec3 start = world().FindObject("Crate")->transform().position();
  Steps(10);
  EXPECT_LT(world().FindObject("Crate")->transform().position().y, start.y);
  // The crate moves through its own body, and writing that motion back to its transform must not
  // count as a change to pose again.
  EXPECT_EQ(Reposes(), before);
}
