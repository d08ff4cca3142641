/*
 * Runs the Bullet simulation behind the physics components. Adding a collider or body only creates
 * a proxy and marks the world as changed; Sync then builds shapes, joins colliders to bodies and
 * copies object poses into Bullet. Step syncs, simulates, writes dynamic bodies' poses back to
 * their transforms and then updates trigger contact. Queries and velocity changes sync first if
 * the frame is new or something arrived or left. Components reach their proxies through mBackend,
 * which is null while they are not registered.
 */
#include "engine/physics/PhysicsWorld.h"

// [SECTION] index
//  1. the world: what it owns (shapes, trigger contact and queries have files
//     of their own under internal/)
//  2. structure: adding, attaching and removing
//  3. sync and step
//  4. PhysicsWorld, and the components' side of it
//  5. capsule support

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/ColliderShapes.h"
#include "engine/physics/internal/PhysicsQueries.h"
#include "engine/physics/internal/Proxies.h"
#include "engine/physics/internal/TriggerContacts.h"

namespace eng {

// ---------------------------------------------------------------------------
// [SECTION] 1. the world
// ---------------------------------------------------------------------------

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

// Member order matters: the Bullet world is built from the members above it, and the helpers below
// hold on to that world. Destruction runs in reverse, so proxies go before the world they were
// added to.
struct PhysicsWorld::Impl {
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  ColliderShapes shapes{world};
  TriggerContacts contacts{world};
  PhysicsQueries queries{world};

  // Kept in the order they arrived, so runs repeat exactly.
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::size_t removed = 0;    // empty slots in `colliders`, closed up at the next sync
  bool bodiesChanged = true;  // every collider looks again for the body it moves with
  bool stale = true;          // something arrived or left since the last sync
  std::int64_t syncedFrame = -1;

  explicit Impl(PhysicsWorld& o) : owner(o) {}
  ~Impl() {
    // Colliders are detached before the bodies are taken out, since Detach edits the compound of
    // the body a collider belongs to. Clearing the back pointers leaves components that outlive
    // the world without a dangling proxy.
    for (auto& p : colliders) {
      if (!p) continue;
      PhysicsWorldInternal::SetProxy(*p->collider, nullptr);
      Detach(*p);
    }
    for (auto& b : bodies) {
      PhysicsWorldInternal::SetProxy(*b->rb, nullptr);
      if (b->inWorld) world.removeRigidBody(b->body.get());
    }
  }

  // -------------------------------------------------------------------------
  // [SECTION] 2. structure
  // -------------------------------------------------------------------------

  void Detach(ColliderProxy& p) {
    // A proxy is held in one of two ways: as a child of a body's compound, or through a collision
    // object of its own. After Detach it has neither until Attach runs again.
    if (p.body) {
      BodyProxy& b = *p.body;
      b.compound->removeChildShape(p.shape.get());
      b.children.erase(std::remove(b.children.begin(), b.children.end(), &p), b.children.end());
      // No longer matches the component's mass, so the next UpdateMass works out the inertia again
      // for the changed set of children.
      b.mass = -1.f;
      p.body = nullptr;
    }
    if (p.own) {
      world.removeCollisionObject(p.own.get());
      p.own.reset();
    }
  }

  // Expects a detached proxy. The shape is refreshed first because both branches hand it to
  // Bullet. Solid colliders under a registered body become children of its compound; everything
  // else gets its own collision object.
  void Attach(ColliderProxy& p) {
    shapes.Refresh(p);
    p.trigger = !p.capsule && p.collider->isTrigger;
    if (BodyProxy* found = WantedBody(p)) {
      BodyProxy& b = *found;
      p.body = &b;
      b.children.push_back(&p);
      b.compound->addChildShape(ColliderShapes::ChildPose(b, p), p.shape.get());
      b.mass = -1.f;
      return;
    }
    // A trigger beneath a rigid body still has its own object, so it does not move with the body
    // inside Bullet. This flag tells Step to pose it again after the simulation.
    p.triggerSeesStatic = p.trigger && p.collider->attachedRigidbody() != nullptr;
    p.own = std::make_unique<btCollisionObject>();
    p.own->setCollisionShape(p.shape.get());
    p.own->setUserPointer(&p);
    p.own->setWorldTransform(ColliderShapes::ShapePose(p));
    int flags = p.own->getCollisionFlags();
    // Bullet keeps this flag per collision object, not per compound child, which is why WantedBody
    // never places a trigger inside a body.
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.capsule)
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    p.own->setCollisionFlags(flags);
    // Sleeping objects are left out of Bullet's per-step box updates, so whoever moves one must
    // refresh its box. The capsule is kept awake.
    p.own->setActivationState(p.capsule ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    shapes.AddOwn(p);
  }

  // The registered body a collider should move with, or nullptr.
  static BodyProxy* WantedBody(const ColliderProxy& p) {
    if (p.capsule || p.collider->isTrigger) return nullptr;
    Rigidbody* rb = p.collider->attachedRigidbody();
    return rb ? PhysicsWorldInternal::ProxyOf(*rb) : nullptr;
  }

  // Where each collider belongs changes when bodies come and go, or a trigger
  // flag flips. True when it was built anew.
  bool Reattach(ColliderProxy& p) {
    bool trig = !p.capsule && p.collider->isTrigger;
    bool sees = trig && p.collider->attachedRigidbody() != nullptr;
    bool built = p.body || p.own;
    // Comparing body pointers is sound because RemoveBody detaches its children first, so p.body
    // never refers to a deleted proxy. A collider left without body or own object counts as not
    // built and goes on to Attach.
    if (built && WantedBody(p) == p.body && p.trigger == trig && p.triggerSeesStatic == sees) return false;
    // Must come before Attach, which overwrites p.trigger with the new value.
    if (p.trigger != trig) contacts.ExitAllOf(p);
    Detach(p);
    Attach(p);
    return true;
  }

  // Brings the Bullet body in line with its component, and is also what first puts a new body into
  // the world. Bullet picks the filter group and its list of moving bodies when a body is added,
  // so a change of mass or kind means taking it out and adding it again.
  void UpdateMass(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    bool changed = b.mass != rb.mass || b.kinematic != rb.isKinematic || b.useGravity != rb.useGravity;
    if (!changed && b.inWorld) return;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.useGravity = rb.useGravity;
    // The empty placeholder is added before any collider, so it sits at index 0. It leaves once a
    // real child exists and returns when the last one goes, so the compound is never without a
    // child here.
    if (b.compound->getNumChildShapes() > 1 && b.compound->getChildShape(0) == b.empty.get())
      b.compound->removeChildShape(b.empty.get());
    if (b.compound->getNumChildShapes() == 0) b.compound->addChildShape(btTransform::getIdentity(), b.empty.get());
    // Bullet treats zero mass as immovable. That suits a kinematic body, but a dynamic one whose
    // mass field is 0 is raised to 0.0001 so that it still moves.
    float mass = b.kinematic ? 0.f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) {
      // With no colliders there is no extent to derive inertia from, so a simple diagonal stands
      // in: mass 2 gives 0.2 on each axis. Zero inertia would keep the body from turning.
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
      // Kinematic bodies are not paired with the static or kinematic groups, as neither side could
      // be pushed by the other.
      world.addRigidBody(
          b.body.get(), btBroadphaseProxy::KinematicFilter,
          btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
    } else {
      btVector3 c;
      btScalar r;
      b.compound->getBoundingSphere(c, r);
      // Half the bounding radius serves as the limit for StopAtWalls. A body with a bounding
      // radius of 0.4 gets 0.2, so steps of up to 0.2 units are not swept.
      b.sweepRadius = r * 0.5f;
      // The force variant is needed after a kinematic spell: setActivationState does not replace
      // DISABLE_DEACTIVATION, so the body would never sleep again.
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
    // A collider with no proxy was never added or has already left, so removing it twice does
    // nothing. Contacts end while the proxy is still whole, and Forget runs before the reset frees
    // it.
    ColliderProxy* p = PhysicsWorldInternal::ProxyOf(c);
    if (!p) return;
    contacts.ExitAllOf(*p);
    Detach(*p);
    contacts.Forget(p);
    PhysicsWorldInternal::SetProxy(c, nullptr);
    colliders[p->slot].reset();
    ++removed;
    stale = true;
  }

  // Renumbers the survivors so that slot matches the list index again: if slots 1 and 3 of five
  // were emptied, 0, 2 and 4 become 0, 1 and 2. Loops that run before this must expect null
  // entries.
  void CloseUp() {
    if (!removed) return;
    std::erase(colliders, nullptr);
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    removed = 0;
  }

  // -------------------------------------------------------------------------
  // [SECTION] 3. sync and step
  // -------------------------------------------------------------------------

  // Only colliders whose mark changed are posed again; every one of them
  // when bodies came or went, since each may move with another now.
  void Sync() {
    // Comes first because the loops below dereference every entry. Colliders are then handled
    // before bodies, so each body's children are settled when its mass is worked out.
    CloseUp();
    bool rebuilt = false;
    for (auto& p : colliders) {
      bool changed = ColliderShapes::Remark(*p) || p->capsule;
      if (!changed && !bodiesChanged) continue;
      // Reattach stands on the left so that it runs for each collider reached; the other way
      // round, the first rebuild would short-circuit the rest.
      rebuilt = Reattach(*p) || rebuilt;
      shapes.Refresh(*p);
      if (p->own) shapes.Repose(*p);
    }
    if (rebuilt || stale) contacts.Relist(colliders);
    bodiesChanged = stale = false;
    for (auto& b : bodies) {
      Rigidbody* rb = b->rb;
      for (ColliderProxy* child : b->children) {
        int n = b->compound->getNumChildShapes();
        for (int i = 0; i < n; ++i)
          if (b->compound->getChildShape(i) == child->shape.get()) {
            // Passing false puts off the compound's bounding box, which is recalculated once after
            // all children are posed.
            b->compound->updateChildTransform(i, ColliderShapes::ChildPose(*b, *child), false);
            break;
          }
      }
      b->compound->recalculateLocalAabb();
      UpdateMass(*b);
      const Transform& t = rb->transform();
      glm::vec3 pos = t.position();
      glm::quat rot = t.rotation();
      // Detects a transform changed from outside since the last sync or step, as opposed to one
      // the simulation wrote. The absolute dot product treats q and -q as the same rotation, and
      // the threshold ignores turns below roughly 0.16 degrees.
      bool moved = glm::any(glm::greaterThan(glm::abs(pos - b->lastPos), glm::vec3(1e-5f))) ||
                   std::abs(glm::dot(rot, b->lastRot)) < 1.f - 1e-6f;
      if (b->kinematic || moved) {
        btTransform pose = ColliderShapes::ObjectPose(t);
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        if (b->body->getMotionState()) b->body->getMotionState()->setWorldTransform(pose);
        b->lastPos = pos;
        b->lastRot = rot;
        // A sleeping body moved by game code has to wake, or it would hang where it was put.
        if (!b->kinematic) b->body->activate(true);
      }
      if (b->inWorld) world.updateSingleAabb(b->body.get());
    }
    syncedFrame = Time::frameCount();
  }

  // Later queries in the same frame reuse the earlier sync. An object moved in between is found at
  // its old pose until SyncTransforms or the next step, unless something also arrived or left.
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
    // Indexed in parallel with bodies, so the list must not change until StopAtWalls has used it.
    for (auto& b : bodies) before.push_back(b->body->getWorldTransform().getOrigin());
    // Zero substeps makes Bullet advance by exactly dt in a single step, with no time carried over
    // and no interpolated poses.
    world.stepSimulation(dt, 0, dt);
    // Runs before the poses are written back, so a transform is never given the position beyond
    // the wall.
    for (std::size_t i = 0; i < bodies.size(); ++i) StopAtWalls(*bodies[i], before[i]);
    for (auto& b : bodies) {
      if (b->kinematic || !b->inWorld) continue;
      const btTransform& pose = b->body->getWorldTransform();
      Transform& t = b->rb->transform();
      t.SetPosition(Gl(pose.getOrigin()));
      t.SetRotation(Gl(pose.getRotation()));
      // Read back from the transform rather than taken from Bullet's pose, so rounding in the
      // setters does not look like an outside move at the next sync and teleport the body.
      b->lastPos = t.position();
      b->lastRot = t.rotation();
    }
    // Capsules, and triggers under a body that has just moved, follow their
    // objects; nothing else moved in the step.
    for (auto& p : colliders)
      if (p->own && (p->capsule || (p->triggerSeesStatic && ColliderShapes::Remark(*p)))) shapes.Repose(*p);
    for (auto& b : bodies)
      if (b->inWorld) world.updateSingleAabb(b->body.get());
    // Last, once own objects and bounding boxes match the new poses.
    contacts.Detect();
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
    // Uses the body's own filter, so the sweep considers only what the body could collide with.
    sweep.m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
    sweep.m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
    world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), sweep, 0.f);
    if (!sweep.hasHit()) return;
    btTransform pose = body.getWorldTransform();
    // The fraction is the share of the path covered before contact: with 0.25 on a 2 unit step,
    // the body ends 0.5 units from its start.
    pose.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
    body.setWorldTransform(pose);
    btVector3 n = sweep.m_hitNormalWorld;
    btVector3 v = body.getLinearVelocity();
    // Removes only the part heading into the surface and keeps the slide. Velocity (10, 0, -5)
    // against normal (-1, 0, 0) has a dot product of -10 and becomes (0, 0, -5).
    if (v.dot(n) < 0) body.setLinearVelocity(v - n * v.dot(n));
  }
};

// ---------------------------------------------------------------------------
// [SECTION] 4. PhysicsWorld, and the components' side of it
// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : mImpl(std::make_unique<Impl>(*this)) {
  mImpl->world.setGravity(Bt(gravity));
  // Statics sleep, and a sync updates the box of each one it moves: Bullet
  // would otherwise visit every collider of the house on every step.
  mImpl->world.setForceUpdateAllAabbs(false);
}

// Defined here because the unique_ptr can only delete Impl where its type is complete.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SyncTransforms() { mImpl->Sync(); }

std::uint64_t PhysicsWorld::Reposes() const { return mImpl->shapes.reposes(); }

void PhysicsWorld::PhysicsStep(float dt) { mImpl->Step(dt); }

void PhysicsWorld::DeliverPhysicsEvents() { mImpl->contacts.Deliver(); }

void PhysicsWorld::OnObjectDeactivated(GameObject& object) {
  // Colliders leave in their OnDisable; this catches a collider that never went live.
  for (Collider* c : object.GetComponents<Collider>())
    if (!c->IsLive()) mImpl->RemoveCollider(*c);
}

// May follow the component's own OnDisable; the second removal finds no proxy and returns.
void PhysicsWorld::OnComponentDestroyed(Component& component) {
  if (auto* c = dynamic_cast<Collider*>(&component)) mImpl->RemoveCollider(*c);
  if (auto* rb = dynamic_cast<Rigidbody*>(&component)) PhysicsWorldInternal::RemoveBody(*this, *rb);
}

void PhysicsWorldInternal::AddCollider(PhysicsWorld& world, Collider& collider) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  if (ProxyOf(collider)) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &collider;
  p->capsule = dynamic_cast<CharacterCapsule*>(&collider);
  p->fields = ColliderShapes::FieldsOf(collider);
  // The list's size still counts emptied slots, so this index is right even while removals wait to
  // be closed up.
  p->slot = impl.colliders.size();
  SetProxy(collider, p.get());
  impl.colliders.push_back(std::move(p));
  impl.stale = true;
}

void PhysicsWorldInternal::RemoveCollider(PhysicsWorld& world, Collider& collider) {
  world.mImpl->RemoveCollider(collider);
}

// The body is created with a provisional mass of 1 and no motion state, and joins the Bullet world
// only when the next sync calls UpdateMass. Proxies are held by unique_ptr, so the pointers stored
// in the component and the Bullet body survive growth of the list.
void PhysicsWorldInternal::AddBody(PhysicsWorld& world, Rigidbody& rb) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  if (impl.Find(rb)) return;
  impl.bodies.push_back(std::make_unique<BodyProxy>());
  BodyProxy& b = *impl.bodies.back();
  b.rb = &rb;
  b.compound = std::make_unique<btCompoundShape>();
  b.empty = std::make_unique<btEmptyShape>();
  b.compound->addChildShape(btTransform::getIdentity(), b.empty.get());
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  btTransform pose = ColliderShapes::ObjectPose(rb.transform());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.lastPos = rb.transform().position();
  b.lastRot = rb.transform().rotation();
  SetProxy(rb, &b);
  impl.bodiesChanged = true;
}

void PhysicsWorldInternal::RemoveBody(PhysicsWorld& world, Rigidbody& rb) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  BodyProxy* b = impl.Find(rb);
  if (!b) return;
  // Iterates over a copy, because Detach erases each collider from b->children. The detached
  // colliders have no presence in Bullet until the next sync attaches them to another body or
  // gives them their own object.
  for (ColliderProxy* c : std::vector<ColliderProxy*>(b->children)) impl.Detach(*c);
  if (b->inWorld) impl.world.removeRigidBody(b->body.get());
  SetProxy(rb, nullptr);
  std::erase_if(impl.bodies, [&](auto& q) { return q.get() == b; });
  impl.bodiesChanged = true;
}

glm::vec3 PhysicsWorldInternal::BodyVelocity(PhysicsWorld& world, const Rigidbody& rb) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  BodyProxy* b = impl.Find(rb);
  return b ? Gl(b->body->getLinearVelocity()) : glm::vec3(0.f);
}

void PhysicsWorldInternal::SetBodyVelocity(PhysicsWorld& world, Rigidbody& rb, const glm::vec3& v) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  BodyProxy* b = impl.Find(rb);
  if (!b) return;
  // Gives a newly added body its shape and mass before it is set moving.
  impl.SyncForQuery();
  b->body->setLinearVelocity(Bt(v));
  b->body->activate(true);
}

void PhysicsWorldInternal::ApplyForce(PhysicsWorld& world, Rigidbody& rb, const glm::vec3& force,
                                      const glm::vec3* point, ForceMode mode) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  BodyProxy* found = impl.Find(rb);
  if (!found) return;
  // A body made this frame gets its shape and mass before the push.
  if (impl.bodiesChanged || impl.stale || !found->inWorld) impl.Sync();
  BodyProxy& b = *found;
  if (b.kinematic) return;
  btRigidBody& body = *b.body;
  btVector3 f = Bt(force);
  // Offset from the centre of mass to the world point, which decides the torque. Without a point
  // the push causes no spin.
  btVector3 rel = point ? Bt(*point) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
  // Force accumulates until the next step and scales with dt; Impulse acts at once, divided by
  // mass; VelocityChange ignores both mass and point. On a body of mass 2, a value of 10 adds 5
  // units per second as an impulse and 10 as a velocity change.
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
  // Written as negated comparisons so that NaN is refused along with zero and negative values. The
  // direction is normalised below, so maxDistance is in world units: (0, 0, 10) with a limit of 5
  // reaches 5 units, not 50.
  if (!(len > 1e-8f) || !(maxDistance > 0.f)) return false;
  mImpl->SyncForQuery();
  return mImpl->queries.Ray(origin, direction / len, maxDistance, layerMask, triggers, hit);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, unsigned layerMask, QueryTriggers triggers) {
  hit = {};
  float len = glm::length(direction);
  // A radius of zero or less counts as a miss; it does not fall back to a ray.
  if (!(len > 1e-8f) || !(maxDistance > 0.f) || !(radius > 0.f)) return false;
  mImpl->SyncForQuery();
  return mImpl->queries.Sphere(origin, radius, direction / len, maxDistance, layerMask, triggers, hit);
}

// True from registration onwards, which can be before the first sync has created any Bullet
// object.
bool PhysicsWorldInternal::InWorld(const Collider& collider) { return collider.mBackend != nullptr; }

bool PhysicsWorldInternal::InWorld(const Rigidbody& body) { return body.mBackend != nullptr; }

// mBackend is a void pointer, so this cast holds only while SetProxy stores the matching proxy
// type.
ColliderProxy* PhysicsWorldInternal::ProxyOf(const Collider& collider) {
  return static_cast<ColliderProxy*>(collider.mBackend);
}

BodyProxy* PhysicsWorldInternal::ProxyOf(const Rigidbody& body) { return static_cast<BodyProxy*>(body.mBackend); }

void PhysicsWorldInternal::SetProxy(Collider& collider, ColliderProxy* proxy) { collider.mBackend = proxy; }

void PhysicsWorldInternal::SetProxy(Rigidbody& body, BodyProxy* proxy) { body.mBackend = proxy; }

// ---------------------------------------------------------------------------
// [SECTION] 5. capsule support
// ---------------------------------------------------------------------------

bool PhysicsWorldInternal::SweepCapsule(PhysicsWorld& world, CharacterCapsule& capsule, const glm::vec3& from,
                                        const glm::vec3& delta, CapsuleSweep& hit) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  ColliderProxy* p = ProxyOf(capsule);
  if (!p) return false;
  impl.SyncForQuery();
  if (!p->own) return false;
  // Compares squared length, so moves shorter than 1e-7 units count as no hit.
  if (glm::dot(delta, delta) < 1e-14f) return false;
  // The cast requires that the shape built for a character capsule stays a convex one.
  return impl.queries.Capsule(*p->own, *static_cast<const btConvexShape*>(p->shape.get()), from, delta, hit);
}

glm::vec3 PhysicsWorldInternal::Depenetrate(PhysicsWorld& world, CharacterCapsule& capsule, const glm::vec3& center) {
  PhysicsWorld::Impl& impl = *world.mImpl;
  ColliderProxy* p = ProxyOf(capsule);
  if (!p) return center;
  impl.SyncForQuery();
  if (!p->own) return center;
  glm::vec3 c = center;
  // Each pass undoes only the deepest overlap and measures again, since one push often clears or
  // changes the others. With overlaps of 0.05 and 0.02 in a corner, the first pass moves by 0.05
  // and the second handles what is left of the other. It ends once nothing is deeper than 0.0001,
  // or after four passes with any remainder left in place.
  for (int pass = 0; pass < 4; ++pass) {
    p->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(c)));
    TriggerContacts::Overlaps cb;
    cb.self = p->own.get();
    cb.wantPushes = true;
    cb.m_collisionFilterGroup = btBroadphaseProxy::CharacterFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    impl.world.contactTest(p->own.get(), cb);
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
  // Leaves the collision object at the returned centre, though its broadphase box is refreshed
  // only by PlaceCapsule or a later sync or step.
  p->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(c)));
  return c;
}

void PhysicsWorldInternal::PlaceCapsule(PhysicsWorld& world, CharacterCapsule& capsule, const glm::vec3& center) {
  ColliderProxy* p = ProxyOf(capsule);
  if (!p || !p->own) return;
  p->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  // Without this, rays and sweeps from elsewhere would look for the capsule in its old box until
  // the next update.
  world.mImpl->world.updateSingleAabb(p->own.get());
}

}  // namespace eng
