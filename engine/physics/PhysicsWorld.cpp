#include "engine/physics/PhysicsWorld.h"

// [SECTION] index
//  1. proxies: what Bullet holds for each collider and body
//  2. shapes and poses
//  3. structure: adding, attaching and removing
//  4. sync and step
//  5. trigger contact
//  6. queries
//  7. capsule support

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Bullet cannot cast to infinity; nothing in a scene is this far away.
constexpr float kQueryReach = 1.0e5f;

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat Gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

enum class ShapeKind { Box, Sphere, Capsule };
enum class SizeFields { Point, Box, Sphere, Capsule, Mover };

// The scaled dimensions a shape was built from; a change rebuilds the shape.
struct ShapeKey {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 dims{0.f};  // box half extents; sphere (r); capsule (r, full height, axis)
  bool operator==(const ShapeKey&) const = default;
};

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] 1. proxies
// ---------------------------------------------------------------------------

struct BodyProxy;

// One link of the chain a collider's pose is read from: an object's local
// values and the parent they are relative to.
struct PoseLink {
  const Transform* transform;
  const Transform* parent;
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
  bool operator==(const PoseLink&) const = default;
};

// Everything a sync reads from a collider. The same mark on the next sync
// means Bullet already holds its pose and shape, so it is left alone.
struct ColliderMark {
  std::vector<PoseLink> chain;   // the collider's object, then each ancestor
  std::array<float, 7> shape{};  // centre, then the kind's own size fields
  bool trigger = false;
  bool operator==(const ColliderMark&) const = default;
};

struct ColliderProxy {
  Collider* collider = nullptr;
  CharacterCapsule* capsule = nullptr;  // set when the collider is a capsule mover
  std::unique_ptr<btCollisionShape> shape;
  ShapeKey key;
  glm::vec3 offset{0.f};                   // centre in the object's frame, scaled
  BodyProxy* body = nullptr;               // child of a body's compound
  std::unique_ptr<btCollisionObject> own;  // static, trigger or capsule object
  bool trigger = false;
  bool triggerSeesStatic = false;
  std::vector<ColliderProxy*> touching;  // triggers: what is inside now
  SizeFields fields = SizeFields::Point;
  std::size_t slot = 0;  // index in the world's list
  ColliderMark mark;     // as last synced
  bool marked = false;   // false until the first sync
};

struct BodyProxy {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderProxy*> children;
  float mass = -1.f;
  bool kinematic = false;
  bool useGravity = true;
  bool inWorld = false;
  glm::vec3 lastPos{0.f};
  glm::quat lastRot{1.f, 0.f, 0.f, 0.f};
  float sweepRadius = 0.f;  // bodies moving further than this in a step are swept
};

namespace {
// Bullet's default pools hold 4,096 contacts and pair algorithms (4.4 MB, all
// touched at start); a house uses a few dozen, and past the pool Bullet
// allocates as it goes.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

struct PhysicsWorld::Impl {
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Kept in the order they arrived, so runs repeat exactly.
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<ColliderProxy*> triggers;
  std::size_t removed = 0;    // empty slots in `colliders`, closed up at the next sync
  bool bodiesChanged = true;  // every collider looks again for the body it moves with
  bool stale = true;          // something arrived or left since the last sync
  std::int64_t syncedFrame = -1;
  std::uint64_t reposes = 0;

  struct TriggerEvent {
    Ref<Collider> trigger;
    Ref<Collider> other;
    ColliderProxy* triggerProxy;
    ColliderProxy* otherProxy;
    bool enter;
  };
  std::vector<TriggerEvent> events;

  explicit Impl(PhysicsWorld& o) : owner(o) {}
  ~Impl() {
    for (auto& p : colliders) {
      if (!p) continue;
      p->collider->mBackend = nullptr;
      Detach(*p);
    }
    for (auto& b : bodies) {
      b->rb->mBackend = nullptr;
      if (b->inWorld) world.removeRigidBody(b->body.get());
    }
  }

  // -------------------------------------------------------------------------
  // [SECTION] 2. shapes and poses
  // -------------------------------------------------------------------------

  static ShapeKey KeyOf(const Collider& c, const glm::vec3& scale) {
    glm::vec3 s = glm::abs(scale);
    if (auto* cc = dynamic_cast<const CharacterCapsule*>(&c))
      return {ShapeKind::Capsule, {std::max(cc->radius, 0.001f), std::max(cc->height, 2.f * cc->radius), 1.f}};
    if (auto* b = dynamic_cast<const BoxCollider*>(&c))
      return {ShapeKind::Box, glm::max(glm::abs(b->size) * s * 0.5f, glm::vec3(0.0005f))};
    if (auto* sp = dynamic_cast<const SphereCollider*>(&c))
      return {ShapeKind::Sphere, {std::max(std::abs(sp->radius) * std::max({s.x, s.y, s.z}), 0.001f), 0.f, 0.f}};
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
      int axis = std::clamp(cap->direction, 0, 2);
      float across = 0.f;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
      float r = std::max(std::abs(cap->radius) * across, 0.001f);
      return {ShapeKind::Capsule, {r, std::max(std::abs(cap->height) * s[axis], 2.f * r), float(axis)}};
    }
    return {ShapeKind::Sphere, {0.001f, 0.f, 0.f}};  // a bare Collider: a point
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    switch (k.kind) {
      case ShapeKind::Box:
        return std::make_unique<btBoxShape>(Bt(k.dims));
      case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(k.dims.x);
      case ShapeKind::Capsule: {
        float r = k.dims.x, cyl = k.dims.y - 2.f * k.dims.x;
        if (k.dims.z == 0.f) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (k.dims.z == 2.f) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
      }
    }
    return nullptr;
  }

  static btTransform ObjectPose(const Transform& t) {
    return btTransform(Bt(glm::normalize(t.rotation())), Bt(t.position()));
  }

  // The world pose of a collider's shape.
  static btTransform ShapePose(const ColliderProxy& p) {
    const Transform& t = p.collider->transform();
    if (p.capsule) return btTransform(btQuaternion::getIdentity(), Bt(p.capsule->WorldCenter()));
    return ObjectPose(t) * btTransform(btQuaternion::getIdentity(), Bt(p.offset));
  }

  // Re-reads the shape fields; true when the shape was replaced.
  bool RefreshShape(ColliderProxy& p) {
    glm::vec3 scale = p.collider->transform().lossyScale();
    ShapeKey key = KeyOf(*p.collider, scale);
    p.offset = p.capsule ? p.capsule->center : p.collider->center * scale;
    if (p.shape && key == p.key) return false;
    p.key = key;
    auto fresh = MakeShape(key);
    fresh->setUserPointer(&p);
    if (p.body) {
      BodyProxy& b = *p.body;
      b.compound->removeChildShape(p.shape.get());
      p.shape = std::move(fresh);
      b.compound->addChildShape(ChildPose(b, p), p.shape.get());
      b.mass = -1.f;  // mass properties follow the shape
    } else {
      p.shape = std::move(fresh);
      if (p.own) {
        world.removeCollisionObject(p.own.get());
        p.own->setCollisionShape(p.shape.get());
        AddOwn(p);
      }
    }
    return true;
  }

  static btTransform ChildPose(const BodyProxy& b, const ColliderProxy& c) {
    return ObjectPose(b.rb->transform()).inverse() * ShapePose(c);
  }

  // -------------------------------------------------------------------------
  // [SECTION] 3. structure
  // -------------------------------------------------------------------------

  void AddOwn(ColliderProxy& p) {
    int group, mask;
    if (p.capsule) {
      group = btBroadphaseProxy::CharacterFilter;
      mask = btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter |
                                             btBroadphaseProxy::CharacterFilter);
    } else if (p.trigger) {
      group = btBroadphaseProxy::SensorTrigger;
      mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
      if (!p.triggerSeesStatic) mask ^= btBroadphaseProxy::StaticFilter;
    } else {
      group = btBroadphaseProxy::StaticFilter;
      mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    }
    world.addCollisionObject(p.own.get(), group, mask);
  }

  void Detach(ColliderProxy& p) {
    if (p.body) {
      BodyProxy& b = *p.body;
      b.compound->removeChildShape(p.shape.get());
      b.children.erase(std::remove(b.children.begin(), b.children.end(), &p), b.children.end());
      b.mass = -1.f;
      p.body = nullptr;
    }
    if (p.own) {
      world.removeCollisionObject(p.own.get());
      p.own.reset();
    }
  }

  void Attach(ColliderProxy& p) {
    RefreshShape(p);
    p.trigger = !p.capsule && p.collider->isTrigger;
    if (BodyProxy* found = WantedBody(p)) {
      BodyProxy& b = *found;
      p.body = &b;
      b.children.push_back(&p);
      b.compound->addChildShape(ChildPose(b, p), p.shape.get());
      b.mass = -1.f;
      return;
    }
    p.triggerSeesStatic = p.trigger && p.collider->attachedRigidbody() != nullptr;
    p.own = std::make_unique<btCollisionObject>();
    p.own->setCollisionShape(p.shape.get());
    p.own->setUserPointer(&p);
    p.own->setWorldTransform(ShapePose(p));
    int flags = p.own->getCollisionFlags();
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.capsule)
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    p.own->setCollisionFlags(flags);
    p.own->setActivationState(p.capsule ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    AddOwn(p);
  }

  // The registered body a collider should move with, or nullptr.
  static BodyProxy* WantedBody(const ColliderProxy& p) {
    if (p.capsule || p.collider->isTrigger) return nullptr;
    Rigidbody* rb = p.collider->attachedRigidbody();
    return rb ? static_cast<BodyProxy*>(rb->mBackend) : nullptr;
  }

  // Where each collider belongs changes when bodies come and go, or a trigger
  // flag flips. True when it was built anew.
  bool Reattach(ColliderProxy& p) {
    bool trig = !p.capsule && p.collider->isTrigger;
    bool sees = trig && p.collider->attachedRigidbody() != nullptr;
    bool built = p.body || p.own;
    if (built && WantedBody(p) == p.body && p.trigger == trig && p.triggerSeesStatic == sees) return false;
    if (p.trigger != trig) ExitAllOf(p);
    Detach(p);
    Attach(p);
    return true;
  }

  void UpdateMass(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    bool changed = b.mass != rb.mass || b.kinematic != rb.isKinematic || b.useGravity != rb.useGravity;
    if (!changed && b.inWorld) return;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.useGravity = rb.useGravity;
    if (b.compound->getNumChildShapes() > 1 && b.compound->getChildShape(0) == b.empty.get())
      b.compound->removeChildShape(b.empty.get());
    if (b.compound->getNumChildShapes() == 0) b.compound->addChildShape(btTransform::getIdentity(), b.empty.get());
    float mass = b.kinematic ? 0.f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) {
      if (b.children.empty())
        inertia = btVector3(1, 1, 1) * mass * 0.1f;
      else
        b.compound->calculateLocalInertia(mass, inertia);
    }
    b.body->setMassProps(mass, inertia);
    b.body->updateInertiaTensor();
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.useGravity) flags &= ~BT_DISABLE_WORLD_GRAVITY;
    b.body->setCollisionFlags(flags);
    b.body->setFlags(b.useGravity ? (b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                  : (b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
    if (b.kinematic) {
      b.body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(
          b.body.get(), btBroadphaseProxy::KinematicFilter,
          btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
    } else {
      btVector3 c;
      btScalar r;
      b.compound->getBoundingSphere(c, r);
      b.sweepRadius = r * 0.5f;
      b.body->forceActivationState(ACTIVE_TAG);
      world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    // addRigidBody gives every body the world's gravity.
    b.body->setGravity(b.useGravity ? Bt(owner.gravity) : btVector3(0, 0, 0));
    b.inWorld = true;
  }

  BodyProxy* Find(const Rigidbody& rb) const {
    for (auto& b : bodies)
      if (b->rb == &rb) return b.get();
    return nullptr;
  }

  // The slot is emptied now and closed up at the next sync: a whole scene
  // leaving would otherwise shift the list once per collider.
  void RemoveCollider(Collider& c) {
    auto* p = static_cast<ColliderProxy*>(c.mBackend);
    if (!p) return;
    ExitAllOf(*p);
    Detach(*p);
    triggers.erase(std::remove(triggers.begin(), triggers.end(), p), triggers.end());
    c.mBackend = nullptr;
    colliders[p->slot].reset();
    ++removed;
    stale = true;
  }

  void CloseUp() {
    if (!removed) return;
    std::erase(colliders, nullptr);
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    removed = 0;
  }

  // The kind of a collider's size fields, found once: a sync reads them often.
  static SizeFields FieldsOf(const Collider& c) {
    if (dynamic_cast<const CharacterCapsule*>(&c)) return SizeFields::Mover;
    if (dynamic_cast<const BoxCollider*>(&c)) return SizeFields::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return SizeFields::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return SizeFields::Capsule;
    return SizeFields::Point;
  }

  static std::array<float, 7> ShapeFields(const ColliderProxy& p) {
    const Collider& c = *p.collider;
    std::array<float, 7> f{c.center.x, c.center.y, c.center.z, 0.f, 0.f, 0.f, 0.f};
    switch (p.fields) {
      case SizeFields::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        f[3] = b.size.x, f[4] = b.size.y, f[5] = b.size.z;
        break;
      }
      case SizeFields::Sphere:
        f[3] = static_cast<const SphereCollider&>(c).radius;
        break;
      case SizeFields::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        f[3] = cap.radius, f[4] = cap.height, f[5] = float(cap.direction);
        break;
      }
      case SizeFields::Mover: {
        const auto& m = static_cast<const CharacterCapsule&>(c);
        f[3] = m.radius, f[4] = m.height;
        break;
      }
      case SizeFields::Point:
        break;
    }
    return f;
  }

  // Reads the collider's mark again; true when it differs from the last.
  static bool Remark(ColliderProxy& p) {
    ColliderMark& m = p.mark;
    bool same = p.marked;
    std::size_t n = 0;
    for (const Transform* t = &p.collider->transform(); t; t = t->parent(), ++n) {
      PoseLink link{t, t->parent(), t->localPosition, t->localRotation, t->localScale};
      if (n < m.chain.size()) {
        same = same && m.chain[n] == link;
        m.chain[n] = link;
      } else {
        same = false;
        m.chain.push_back(link);
      }
    }
    if (n != m.chain.size()) same = false, m.chain.resize(n);
    auto shape = ShapeFields(p);
    if (shape != m.shape) same = false, m.shape = shape;
    if (p.collider->isTrigger != m.trigger) same = false, m.trigger = p.collider->isTrigger;
    p.marked = true;
    return !same;
  }

  void Repose(ColliderProxy& p) {
    p.own->setWorldTransform(ShapePose(p));
    world.updateSingleAabb(p.own.get());
    ++reposes;
  }

  // -------------------------------------------------------------------------
  // [SECTION] 4. sync and step
  // -------------------------------------------------------------------------

  // Only colliders whose mark changed are posed again; every one of them
  // when bodies came or went, since each may move with another now.
  void Sync() {
    CloseUp();
    bool rebuilt = false;
    for (auto& p : colliders) {
      bool changed = Remark(*p) || p->capsule;
      if (!changed && !bodiesChanged) continue;
      rebuilt = Reattach(*p) || rebuilt;
      RefreshShape(*p);
      if (p->own) Repose(*p);
    }
    if (rebuilt || stale) {
      triggers.clear();
      for (auto& p : colliders)
        if (p->trigger && p->own) triggers.push_back(p.get());
    }
    bodiesChanged = stale = false;
    for (auto& b : bodies) {
      Rigidbody* rb = b->rb;
      for (ColliderProxy* child : b->children) {
        int n = b->compound->getNumChildShapes();
        for (int i = 0; i < n; ++i)
          if (b->compound->getChildShape(i) == child->shape.get()) {
            b->compound->updateChildTransform(i, ChildPose(*b, *child), false);
            break;
          }
      }
      b->compound->recalculateLocalAabb();
      UpdateMass(*b);
      const Transform& t = rb->transform();
      glm::vec3 pos = t.position();
      glm::quat rot = t.rotation();
      bool moved = glm::any(glm::greaterThan(glm::abs(pos - b->lastPos), glm::vec3(1e-5f))) ||
                   std::abs(glm::dot(rot, b->lastRot)) < 1.f - 1e-6f;
      if (b->kinematic || moved) {
        btTransform pose = ObjectPose(t);
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        if (b->body->getMotionState()) b->body->getMotionState()->setWorldTransform(pose);
        b->lastPos = pos;
        b->lastRot = rot;
        if (!b->kinematic) b->body->activate(true);
      }
      if (b->inWorld) world.updateSingleAabb(b->body.get());
    }
    syncedFrame = Time::frameCount();
  }

  void SyncForQuery() {
    if (syncedFrame != Time::frameCount() || stale || bodiesChanged) Sync();
  }

  void Step(float dt) {
    Sync();
    world.setGravity(Bt(owner.gravity));
    for (auto& b : bodies)
      if (!b->useGravity) b->body->setGravity(btVector3(0, 0, 0));
    std::vector<btVector3> before;
    before.reserve(bodies.size());
    for (auto& b : bodies) before.push_back(b->body->getWorldTransform().getOrigin());
    world.stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < bodies.size(); ++i) StopAtWalls(*bodies[i], before[i]);
    for (auto& b : bodies) {
      if (b->kinematic || !b->inWorld) continue;
      const btTransform& pose = b->body->getWorldTransform();
      Transform& t = b->rb->transform();
      t.SetPosition(Gl(pose.getOrigin()));
      t.SetRotation(Gl(pose.getRotation()));
      b->lastPos = t.position();
      b->lastRot = t.rotation();
    }
    // Capsules, and triggers under a body that has just moved, follow their
    // objects; nothing else moved in the step.
    for (auto& p : colliders)
      if (p->own && (p->capsule || (p->triggerSeesStatic && Remark(*p)))) Repose(*p);
    for (auto& b : bodies)
      if (b->inWorld) world.updateSingleAabb(b->body.get());
    DetectTriggers();
  }

  // Small fast bodies (shots) would pass through thin walls in one step: a
  // body that moved further than its sweep radius is swept back along its
  // path and stopped at the first static or kinematic thing, its velocity into it dropped.
  void StopAtWalls(BodyProxy& b, const btVector3& from) {
    if (b.kinematic || !b.inWorld || b.sweepRadius <= 0.f) return;
    btRigidBody& body = *b.body;
    btVector3 to = body.getWorldTransform().getOrigin();
    if ((to - from).length2() <= b.sweepRadius * b.sweepRadius) return;
    btSphereShape probe(b.sweepRadius * 0.8f);
    struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
      using ClosestConvexResultCallback::ClosestConvexResultCallback;
      const btCollisionObject* me = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Only walls: loose bodies are left to the solver, which passes the momentum on.
        if (obj == me || !obj->hasContactResponse() || !obj->isStaticOrKinematicObject()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
      }
    } sweep(from, to);
    sweep.me = &body;
    sweep.m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
    sweep.m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
    world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), sweep, 0.f);
    if (!sweep.hasHit()) return;
    btTransform pose = body.getWorldTransform();
    pose.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
    body.setWorldTransform(pose);
    btVector3 n = sweep.m_hitNormalWorld;
    btVector3 v = body.getLinearVelocity();
    if (v.dot(n) < 0) body.setLinearVelocity(v - n * v.dot(n));
  }

  // -------------------------------------------------------------------------
  // [SECTION] 5. trigger contact
  // -------------------------------------------------------------------------

  static ColliderProxy* FromWrapper(const btCollisionObjectWrapper* w, int index) {
    if (auto* p = static_cast<ColliderProxy*>(w->getCollisionShape()->getUserPointer())) return p;
    const btCollisionShape* s = w->getCollisionObject()->getCollisionShape();
    if (s->isCompound() && index >= 0) {
      auto* comp = static_cast<const btCompoundShape*>(s);
      if (index < comp->getNumChildShapes())
        return static_cast<ColliderProxy*>(comp->getChildShape(index)->getUserPointer());
    }
    return nullptr;
  }

  struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<ColliderProxy*> found;
    std::vector<std::pair<btVector3, btScalar>> pushes;  // depenetration: normal towards self, depth
    bool wantPushes = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (obj == self) return false;
      if (wantPushes && (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
      return ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool selfIsA = w0->getCollisionObject() == self;
      ColliderProxy* other = selfIsA ? FromWrapper(w1, i1) : FromWrapper(w0, i0);
      if (wantPushes) {
        btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        pushes.emplace_back(n, -cp.getDistance());
        return 0;
      }
      if (other && !other->trigger && std::find(found.begin(), found.end(), other) == found.end())
        found.push_back(other);
      return 0;
    }
  };

  static const GameObject& ObjectOf(const ColliderProxy& p) { return p.collider->gameObject(); }

  void DetectTriggers() {
    for (ColliderProxy* t : triggers) {
      if (!t->own) continue;
      Overlaps cb;
      cb.self = t->own.get();
      cb.m_collisionFilterGroup = t->own->getBroadphaseHandle()->m_collisionFilterGroup;
      cb.m_collisionFilterMask = t->own->getBroadphaseHandle()->m_collisionFilterMask;
      world.contactTest(t->own.get(), cb);
      // Colliders on the trigger's own object never count.
      std::erase_if(cb.found, [&](ColliderProxy* o) { return &ObjectOf(*o) == &ObjectOf(*t); });
      for (ColliderProxy* o : cb.found)
        if (std::find(t->touching.begin(), t->touching.end(), o) == t->touching.end())
          events.push_back({Ref<Collider>(t->collider), Ref<Collider>(o->collider), t, o, true});
      for (ColliderProxy* o : t->touching)
        if (std::find(cb.found.begin(), cb.found.end(), o) == cb.found.end())
          events.push_back({Ref<Collider>(t->collider), Ref<Collider>(o->collider), t, o, false});
      t->touching = std::move(cb.found);
    }
  }

  static void Tell(Collider& receiverSide, Collider& other, bool enter) {
    GameObject& obj = receiverSide.gameObject();
    if (!obj.IsAlive() || !obj.activeInHierarchy()) return;
    std::vector<Component*> comps;
    for (auto& c : obj.components()) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!c->IsAlive() || !c->IsLive() || !other.IsAlive()) continue;
      obj.world().Guard(*c, enter ? "OnTriggerEnter" : "OnTriggerExit", [&] {
        if (enter)
          c->OnTriggerEnter(other);
        else
          c->OnTriggerExit(other);
      });
    }
  }

  static void Deliver(Collider& trigger, Collider& other, bool enter) {
    Tell(trigger, other, enter);
    if (trigger.IsAlive() && other.IsAlive()) Tell(other, trigger, enter);
  }

  void DeliverEvents() {
    // Callbacks may add or remove colliders; take the queue first.
    std::vector<TriggerEvent> queue = std::move(events);
    events.clear();
    for (auto& e : queue) {
      Collider* t = e.trigger.Get();
      Collider* o = e.other.Get();
      if (t && o) Deliver(*t, *o, e.enter);
    }
  }

  // A collider leaving the world leaves every trigger it is in, at once.
  void ExitAllOf(ColliderProxy& p) {
    auto pendingEnter = [&](ColliderProxy* t, ColliderProxy* o) {
      auto it = std::find_if(events.begin(), events.end(), [&](const TriggerEvent& e) {
        return e.enter && e.triggerProxy == t && e.otherProxy == o;
      });
      if (it == events.end()) return false;
      events.erase(it);
      return true;
    };
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>> exits;
    for (ColliderProxy* t : triggers) {
      if (t == &p) continue;
      auto it = std::find(t->touching.begin(), t->touching.end(), &p);
      if (it == t->touching.end()) continue;
      t->touching.erase(it);
      if (!pendingEnter(t, &p)) exits.emplace_back(t, &p);
    }
    for (ColliderProxy* o : p.touching)
      if (!pendingEnter(&p, o)) exits.emplace_back(&p, o);
    p.touching.clear();
    std::erase_if(events, [&](const TriggerEvent& e) { return e.triggerProxy == &p || e.otherProxy == &p; });
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> refs;
    for (auto& [t, o] : exits) refs.emplace_back(Ref<Collider>(t->collider), Ref<Collider>(o->collider));
    for (auto& [t, o] : refs) {
      // The leaving side is on its way out; only the other side hears of it.
      Collider* tc = t.Get();
      Collider* oc = o.Get();
      if (!tc || !oc) continue;
      if (tc == p.collider)
        Tell(*oc, *tc, false);
      else
        Tell(*tc, *oc, false);
    }
  }

  // -------------------------------------------------------------------------
  // [SECTION] 6. queries
  // -------------------------------------------------------------------------

  static ColliderProxy* Resolve(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) {
    const btCollisionShape* s = obj->getCollisionShape();
    if (s->isCompound()) {
      int i = info ? info->m_triangleIndex : -1;
      auto* comp = static_cast<const btCompoundShape*>(s);
      if (i < 0 || i >= comp->getNumChildShapes()) return nullptr;
      return static_cast<ColliderProxy*>(comp->getChildShape(i)->getUserPointer());
    }
    return static_cast<ColliderProxy*>(s->getUserPointer());
  }

  // Whether a world point lies inside a collider's shape.
  static bool Contains(const ColliderProxy& p, const btTransform& pose, const glm::vec3& point) {
    glm::vec3 q = Gl(pose.inverse()(Bt(point)));
    const glm::vec3& d = p.key.dims;
    switch (p.key.kind) {
      case ShapeKind::Box:
        return std::abs(q.x) <= d.x && std::abs(q.y) <= d.y && std::abs(q.z) <= d.z;
      case ShapeKind::Sphere:
        return glm::dot(q, q) <= d.x * d.x;
      case ShapeKind::Capsule: {
        int axis = int(d.z);
        float half = d.y * 0.5f - d.x;
        glm::vec3 onAxis{0.f};
        onAxis[axis] = std::clamp(q[axis], -half, half);
        glm::vec3 off = q - onAxis;
        return glm::dot(off, off) <= d.x * d.x;
      }
    }
    return false;
  }

  btTransform PoseOf(const ColliderProxy& p, const btCollisionObject* obj) const {
    if (p.body) {
      auto* comp = p.body->compound.get();
      for (int i = 0; i < comp->getNumChildShapes(); ++i)
        if (comp->getChildShape(i) == p.shape.get()) return obj->getWorldTransform() * comp->getChildTransform(i);
    }
    return obj->getWorldTransform();
  }

  struct QueryFilter {
    const Impl* impl;
    unsigned layerMask;
    bool triggers;
    glm::vec3 origin;
    bool skipContaining = true;
    bool Accept(const ColliderProxy* p, const btCollisionObject* obj) const {
      if (!p || !p->collider->IsAlive()) return false;
      if (p->trigger && !triggers) return false;
      int layer = p->collider->gameObject().layer;
      if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return false;
      return !skipContaining || !Contains(*p, impl->PoseOf(*p, obj), origin);
    }
  };

  // Rays are answered on the broadphase with exact tests per shape: boxes,
  // spheres and capsules have closed forms, far cheaper than a convex cast.
  // A ray that starts inside a shape does not hit it.
  static bool RayShape(const ShapeKey& k, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
    switch (k.kind) {
      case ShapeKind::Box: {
        float tmin = -1e30f, tmax = 1e30f;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
          if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > k.dims[i]) return false;
            continue;
          }
          float a = (-k.dims[i] - o[i]) / d[i], b = (k.dims[i] - o[i]) / d[i];
          if (a > b) std::swap(a, b);
          if (a > tmin) tmin = a, axis = i;
          tmax = std::min(tmax, b);
          if (tmin > tmax) return false;
        }
        if (axis < 0 || tmin < 0.f) return false;
        t = tmin;
        n = glm::vec3(0.f);
        n[axis] = d[axis] > 0.f ? -1.f : 1.f;
        return true;
      }
      case ShapeKind::Sphere:
        return RaySphere(glm::vec3(0.f), k.dims.x, o, d, t, n);
      case ShapeKind::Capsule: {
        int axis = int(k.dims.z);
        float r = k.dims.x, half = k.dims.y * 0.5f - r;
        bool got = false;
        float best = 1e30f;
        glm::vec3 bn;
        // The side: a cylinder about the axis, between the two caps.
        glm::vec3 op = o, dp = d;
        op[axis] = 0.f;
        dp[axis] = 0.f;
        float a = glm::dot(dp, dp), b = glm::dot(op, dp), c = glm::dot(op, op) - r * r;
        if (c > 0.f && a > 1e-12f && b < 0.f && b * b - a * c >= 0.f) {
          float ts = (-b - std::sqrt(b * b - a * c)) / a;
          float along = o[axis] + d[axis] * ts;
          if (std::abs(along) <= half) got = true, best = ts, bn = (op + dp * ts) / r;
        }
        for (float side : {-half, half}) {
          glm::vec3 cap(0.f);
          cap[axis] = side;
          float ts;
          glm::vec3 ns;
          if (RaySphere(cap, r, o, d, ts, ns) && ts < best) got = true, best = ts, bn = ns;
        }
        if (got) t = best, n = bn;
        return got;
      }
    }
    return false;
  }

  static bool RaySphere(const glm::vec3& c0, float r, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
    glm::vec3 m = o - c0;
    float b = glm::dot(m, d), c = glm::dot(m, m) - r * r;
    if (c <= 0.f || b > 0.f) return false;
    float disc = b * b - c;
    if (disc < 0.f) return false;
    t = -b - std::sqrt(disc);
    n = (m + d * t) / r;
    return true;
  }

  struct RayVisitor : btBroadphaseRayCallback {
    QueryFilter filter;
    glm::vec3 dir{0.f};
    float bestT = 0.f;
    ColliderProxy* best = nullptr;
    glm::vec3 normal{0.f};

    bool process(const btBroadphaseProxy* proxy) override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!filter.triggers && (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return true;
      const btCollisionShape* s = obj->getCollisionShape();
      if (s->isCompound()) {
        auto* comp = static_cast<const btCompoundShape*>(s);
        for (int i = 0; i < comp->getNumChildShapes(); ++i)
          Test(static_cast<ColliderProxy*>(comp->getChildShape(i)->getUserPointer()),
               obj->getWorldTransform() * comp->getChildTransform(i));
      } else {
        Test(static_cast<ColliderProxy*>(s->getUserPointer()), obj->getWorldTransform());
      }
      return true;
    }
    void Test(ColliderProxy* p, const btTransform& pose) {
      if (!p || !p->collider->IsAlive() || (p->trigger && !filter.triggers)) return;
      int layer = p->collider->gameObject().layer;
      if (layer < 0 || layer > 31 || !(filter.layerMask & (1u << layer))) return;
      btTransform inv = pose.inverse();
      glm::vec3 o = Gl(inv(Bt(filter.origin)));
      glm::vec3 d = Gl(inv.getBasis() * Bt(dir));
      float t;
      glm::vec3 n;
      if (!RayShape(p->key, o, d, t, n) || t > bestT) return;
      bestT = t;
      best = p;
      normal = Gl(pose.getBasis() * Bt(n));
    }
  };

  struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    const btCollisionObject* self = nullptr;
    bool skipTriggers = true;
    btVector3 delta{0, 0, 0};
    bool ignoreLeaving = false;
    ColliderProxy* best = nullptr;
    btVector3 normal, point;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (obj == self) return false;
      if (skipTriggers && (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
      // A single shape the filter turns away is turned away before the sweep
      // through it, the dearest part of a cast: the player's ground check
      // starts inside its own capsule every step.
      if (!obj->getCollisionShape()->isCompound() && !filter.Accept(Resolve(obj, nullptr), obj)) return false;
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      ColliderProxy* p = Resolve(r.m_hitCollisionObject, r.m_localShapeInfo);
      if (!filter.Accept(p, r.m_hitCollisionObject)) return m_closestHitFraction;
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (ignoreLeaving && n.dot(delta) >= 0) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      normal = n;
      point = r.m_hitPointLocal;
      best = p;
      return m_closestHitFraction;
    }
  };
};

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : mImpl(std::make_unique<Impl>(*this)) {
  mImpl->world.setGravity(Bt(gravity));
  // Statics sleep, and a sync updates the box of each one it moves: Bullet
  // would otherwise visit every collider of the house on every step.
  mImpl->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SyncTransforms() { mImpl->Sync(); }

std::uint64_t PhysicsWorld::Reposes() const { return mImpl->reposes; }

void PhysicsWorld::PhysicsStep(float dt) { mImpl->Step(dt); }

void PhysicsWorld::DeliverPhysicsEvents() { mImpl->DeliverEvents(); }

void PhysicsWorld::OnObjectDeactivated(GameObject& object) {
  // Colliders leave in their OnDisable; this catches a collider that never went live.
  for (Collider* c : object.GetComponents<Collider>())
    if (!c->IsLive()) RemoveCollider(*c);
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
  if (auto* c = dynamic_cast<Collider*>(&component)) RemoveCollider(*c);
  if (auto* rb = dynamic_cast<Rigidbody*>(&component)) RemoveBody(*rb);
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.mBackend) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &collider;
  p->capsule = dynamic_cast<CharacterCapsule*>(&collider);
  p->fields = Impl::FieldsOf(collider);
  p->slot = mImpl->colliders.size();
  collider.mBackend = p.get();
  mImpl->colliders.push_back(std::move(p));
  mImpl->stale = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) { mImpl->RemoveCollider(collider); }

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (mImpl->Find(rb)) return;
  mImpl->bodies.push_back(std::make_unique<BodyProxy>());
  BodyProxy& b = *mImpl->bodies.back();
  b.rb = &rb;
  b.compound = std::make_unique<btCompoundShape>();
  b.empty = std::make_unique<btEmptyShape>();
  b.compound->addChildShape(btTransform::getIdentity(), b.empty.get());
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  btTransform pose = Impl::ObjectPose(rb.transform());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.lastPos = rb.transform().position();
  b.lastRot = rb.transform().rotation();
  rb.mBackend = &b;
  mImpl->bodiesChanged = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyProxy* b = mImpl->Find(rb);
  if (!b) return;
  for (ColliderProxy* c : std::vector<ColliderProxy*>(b->children)) mImpl->Detach(*c);
  if (b->inWorld) mImpl->world.removeRigidBody(b->body.get());
  rb.mBackend = nullptr;
  std::erase_if(mImpl->bodies, [&](auto& q) { return q.get() == b; });
  mImpl->bodiesChanged = true;
}

glm::vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) {
  BodyProxy* b = mImpl->Find(rb);
  return b ? Gl(b->body->getLinearVelocity()) : glm::vec3(0.f);
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const glm::vec3& v) {
  BodyProxy* b = mImpl->Find(rb);
  if (!b) return;
  mImpl->SyncForQuery();
  b->body->setLinearVelocity(Bt(v));
  b->body->activate(true);
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const glm::vec3& force, const glm::vec3* point, ForceMode mode) {
  BodyProxy* found = mImpl->Find(rb);
  if (!found) return;
  // A body made this frame gets its shape and mass before the push.
  if (mImpl->bodiesChanged || mImpl->stale || !found->inWorld) mImpl->Sync();
  BodyProxy& b = *found;
  if (b.kinematic) return;
  btRigidBody& body = *b.body;
  btVector3 f = Bt(force);
  btVector3 rel = point ? Bt(*point) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
  switch (mode) {
    case ForceMode::Force:
      if (point)
        body.applyForce(f, rel);
      else
        body.applyCentralForce(f);
      break;
    case ForceMode::Impulse:
      if (point)
        body.applyImpulse(f, rel);
      else
        body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f);
      break;
  }
  body.activate(true);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           unsigned layerMask, QueryTriggers triggers) {
  hit = {};
  float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0.f)) return false;
  mImpl->SyncForQuery();
  glm::vec3 dir = direction / len;
  float reach = std::min(maxDistance, kQueryReach);
  Impl::RayVisitor cb;
  cb.filter = {mImpl.get(), layerMask, triggers == QueryTriggers::Collide, origin};
  cb.dir = dir;
  cb.bestT = reach;
  btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
  // As Bullet's own ray walk sets it up: unit direction, length as lambda.
  btVector3 inv(dir.x != 0.f ? 1.f / dir.x : BT_LARGE_FLOAT, dir.y != 0.f ? 1.f / dir.y : BT_LARGE_FLOAT,
                dir.z != 0.f ? 1.f / dir.z : BT_LARGE_FLOAT);
  cb.m_rayDirectionInverse = inv;
  cb.m_signs[0] = inv.x() < 0.f;
  cb.m_signs[1] = inv.y() < 0.f;
  cb.m_signs[2] = inv.z() < 0.f;
  cb.m_lambda_max = reach;
  mImpl->broadphase.rayTest(from, to, cb);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  hit.distance = cb.bestT;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(cb.normal);
  return true;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, unsigned layerMask, QueryTriggers triggers) {
  hit = {};
  float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0.f) || !(radius > 0.f)) return false;
  mImpl->SyncForQuery();
  glm::vec3 dir = direction / len;
  float reach = std::min(maxDistance, kQueryReach);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * reach));
  Impl::SweepCallback cb;
  cb.filter = {mImpl.get(), layerMask, triggers == QueryTriggers::Collide, origin};
  cb.skipTriggers = triggers == QueryTriggers::Ignore;
  mImpl->world.convexSweepTest(&sphere, from, to, cb, 0.f);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = Gl(cb.point);
  hit.normal = glm::normalize(Gl(cb.normal));
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] 7. capsule support
// ---------------------------------------------------------------------------

namespace {
ColliderProxy* CapsuleProxy(CharacterCapsule& capsule) { return static_cast<ColliderProxy*>(capsule.mBackend); }
}  // namespace

bool PhysicsWorld::SweepCapsule(CharacterCapsule& capsule, const glm::vec3& from, const glm::vec3& delta,
                                CapsuleSweep& hit) {
  ColliderProxy* p = CapsuleProxy(capsule);
  if (!p) return false;
  mImpl->SyncForQuery();
  if (!p->own) return false;
  if (glm::dot(delta, delta) < 1e-14f) return false;
  auto* shape = static_cast<btConvexShape*>(p->shape.get());
  btTransform a(btQuaternion::getIdentity(), Bt(from));
  btTransform b(btQuaternion::getIdentity(), Bt(from + delta));
  Impl::SweepCallback cb;
  cb.filter = {mImpl.get(), ~0u, false, from, false};  // the capsule collides on every layer
  cb.self = p->own.get();
  cb.delta = Bt(delta);
  cb.ignoreLeaving = true;
  cb.m_collisionFilterGroup = btBroadphaseProxy::CharacterFilter;
  cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  mImpl->world.convexSweepTest(shape, a, b, cb, 0.f);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  hit.distance = cb.m_closestHitFraction * glm::length(delta);
  hit.point = Gl(cb.point);
  hit.normal = glm::normalize(Gl(cb.normal));
  return true;
}

glm::vec3 PhysicsWorld::Depenetrate(CharacterCapsule& capsule, const glm::vec3& center) {
  ColliderProxy* p = CapsuleProxy(capsule);
  if (!p) return center;
  mImpl->SyncForQuery();
  if (!p->own) return center;
  glm::vec3 c = center;
  for (int pass = 0; pass < 4; ++pass) {
    p->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(c)));
    Impl::Overlaps cb;
    cb.self = p->own.get();
    cb.wantPushes = true;
    cb.m_collisionFilterGroup = btBroadphaseProxy::CharacterFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    mImpl->world.contactTest(p->own.get(), cb);
    btVector3 push(0, 0, 0);
    float deepest = 0.f;
    for (auto& [n, depth] : cb.pushes)
      if (depth > 1e-4f && depth > deepest) {
        deepest = depth;
        push = n * depth;
      }
    if (deepest <= 1e-4f) break;
    c += Gl(push);
  }
  p->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(c)));
  return c;
}

void PhysicsWorld::PlaceCapsule(CharacterCapsule& capsule, const glm::vec3& center) {
  ColliderProxy* p = CapsuleProxy(capsule);
  if (!p || !p->own) return;
  p->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  mImpl->world.updateSingleAabb(p->own.get());
}

}  // namespace eng
