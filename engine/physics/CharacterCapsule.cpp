#include "engine/physics/CharacterCapsule.h"

#include "engine/scene/Registry.h"

// Collide-and-slide in three passes, as a careful character mover does it:
//  1. rise: the upward part of the move, plus the step offset when the last
//     move ended on the ground and this one goes sideways;
//  2. slide: the horizontal part, a few sweeps, each hit turning what is left
//     horizontally along the obstacle;
//  3. settle: back down by what the step lifted, plus the downward part.
// A step that ends on ground steeper than slopeLimit is taken back and the
// move is made again without it, so steep slopes cannot be climbed in hops.
// Every sweep is a Bullet convex cast, so no speed passes through a wall.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace eng {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;
const glm::vec3 kUp{0.f, 1.f, 0.f};

struct Attempt {
  glm::vec3 center{0.f};
  unsigned flags = CollisionNone;
  std::vector<CapsuleSweep> hits;
  bool landed = false;
  CapsuleSweep ground;
};

}  // namespace

glm::vec3 CharacterCapsule::WorldCenter() const { return transform().position() + center; }

unsigned CharacterCapsule::Move(const glm::vec3& displacement) {
  PhysicsWorld* world = Physics::Current();
  glm::vec3 start = WorldCenter();
  if (!world || !PhysicsWorldInternal::InWorld(*this)) {
    // Not in a physics world: nothing to collide with.
    transform().SetPosition(transform().position() + displacement);
    float dt = Time::deltaTime();
    mVelocity = dt > 0.f ? displacement / dt : glm::vec3(0.f);
    mFlags = CollisionNone;
    mGrounded = false;
    return mFlags;
  }

  glm::vec3 from = PhysicsWorldInternal::Depenetrate(*world, *this, start);
  float skin = std::max(skinWidth, 0.f);
  float cosSlope = std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f)));
  float vertical = displacement.y;
  glm::vec3 horizontal{displacement.x, 0.f, displacement.z};
  bool sideways = glm::length(horizontal) > kTiny;

  // Moves along `delta`, stopping skin short of what is in the way; anything
  // within the skin at the end counts as touched.
  auto sweep = [&](glm::vec3& pos, const glm::vec3& delta, CapsuleSweep& hit) {
    float len = glm::length(delta);
    if (len <= kTiny) return false;
    glm::vec3 dir = delta / len;
    bool blocked = PhysicsWorldInternal::SweepCapsule(*world, *this, pos, dir * (len + skin), hit);
    float travel = blocked ? std::clamp(hit.distance - skin, 0.f, len) : len;
    pos += dir * travel;
    return blocked;
  };

  auto attempt = [&](float lift) {
    Attempt a;
    glm::vec3 pos = from;
    // 1. rise
    float rise = std::max(vertical, 0.f) + lift;
    float lifted = 0.f;
    if (rise > kTiny) {
      CapsuleSweep hit;
      glm::vec3 before = pos;
      bool blocked = sweep(pos, kUp * rise, hit);
      float moved = pos.y - before.y;
      lifted = std::max(0.f, moved - std::max(vertical, 0.f));
      if (blocked && vertical > 0.f) {
        a.flags |= CollisionAbove;
        a.hits.push_back(hit);
      }
    }
    // 2. slide
    glm::vec3 rest = horizontal;
    for (int i = 0; i < kSlideIterations && glm::length(rest) > kTiny; ++i) {
      CapsuleSweep hit;
      glm::vec3 before = pos;
      if (!sweep(pos, rest, hit)) break;
      a.flags |= CollisionSides;
      a.hits.push_back(hit);
      float len = glm::length(rest);
      glm::vec3 left = rest / len * std::max(0.f, len - glm::length(pos - before));
      // Along the obstacle and never up it: slopes and steps are climbed by the
      // rise and settle, which check the ground they end on.
      glm::vec3 nh{hit.normal.x, 0.f, hit.normal.z};
      float l = glm::length(nh);
      if (l <= kTiny) break;
      nh /= l;
      rest = left - glm::dot(left, nh) * nh;
    }
    // 3. settle
    float drop = lifted + std::max(-vertical, 0.f);
    if (drop > kTiny) {
      CapsuleSweep hit;
      if (sweep(pos, -kUp * drop, hit)) {
        a.flags |= CollisionBelow;
        a.hits.push_back(hit);
        a.landed = true;
        a.ground = hit;
      }
    }
    a.center = pos;
    return a;
  };

  bool tryStep = mGrounded && sideways && stepOffset > 0.f;
  Attempt result = attempt(tryStep ? stepOffset : 0.f);
  if (tryStep && result.center.y > from.y + 1e-4f) {
    // Too high: the ground it ended on is further above the feet than a step.
    float feet = from.y - std::max(height, 2.f * radius) * 0.5f - skin;
    bool steep = !result.landed || result.ground.point.y - feet > stepOffset + 1e-3f;
    if (!steep) {
      // The contact normal at an edge leans; the surface under it says what the ground is.
      glm::vec3 n = result.ground.normal;
      RaycastHit under;
      if (Physics::Raycast(result.ground.point + kUp * 0.05f, -kUp, under, 0.1f, ~0u)) n = under.normal;
      steep = n.y < cosSlope;
    }
    if (steep) result = attempt(0.f);
  }

  PhysicsWorldInternal::PlaceCapsule(*world, *this, result.center);
  transform().SetPosition(transform().position() + (result.center - start));

  // Contacts, once per collider, while velocity and flags still tell of the previous move.
  glm::vec3 dir = glm::length(displacement) > kTiny ? glm::normalize(displacement) : glm::vec3(0.f);
  std::vector<Collider*> told;
  for (const CapsuleSweep& s : result.hits) {
    if (!s.collider || std::find(told.begin(), told.end(), s.collider) != told.end()) continue;
    told.push_back(s.collider);
    CapsuleHit hit{this, s.collider, s.point, s.normal, dir, glm::length(displacement)};
    Ref<Collider> touched(s.collider);
    std::vector<Component*> comps;
    for (auto& c : gameObject().components()) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!c->IsAlive() || !c->IsLive() || !touched) continue;
      gameObject().world().Guard(*c, "OnCapsuleHit", [&] { c->OnCapsuleHit(hit); });
    }
    if (!IsAlive()) return result.flags;
  }

  float dt = Time::deltaTime();
  mVelocity = dt > 0.f ? (result.center - start) / dt : glm::vec3(0.f);
  mFlags = result.flags;
  mGrounded = (result.flags & CollisionBelow) != 0;
  return mFlags;
}

void CharacterCapsule::Reflect(TypeBuilder<CharacterCapsule>& t) {
  t.Field("radius", &CharacterCapsule::radius)
      .Field("height", &CharacterCapsule::height)
      .Field("center", static_cast<glm::vec3 CharacterCapsule::*>(&CharacterCapsule::center))
      .Field("skinWidth", &CharacterCapsule::skinWidth)
      .Field("stepOffset", &CharacterCapsule::stepOffset)
      .Field("slopeLimit", &CharacterCapsule::slopeLimit);
}

}  // namespace eng
