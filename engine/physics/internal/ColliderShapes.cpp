/*
 * Turns collider fields and transforms into Bullet shapes, poses and filters. Remark reports
 * whether anything a collider's pose or shape depends on has changed, Refresh rebuilds the shape
 * when its scaled dimensions differ, and Repose moves the collider's own Bullet object. Scale goes
 * into the dimensions and the offset, because the poses carry only rotation and position.
 */
#include "engine/physics/internal/ColliderShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// Dimensions are made positive and kept above a small minimum. The character capsule ignores
// scale; a capsule collider takes the larger scale across its axis. With radius 0.5, height 2,
// direction 1 and scale (2, 1, 3), across is 3, r is 1.5 and the height rises from 2 to 2r = 3,
// which leaves a sphere.
ShapeKey ColliderShapes::KeyOf(const Collider& c, const glm::vec3& scale) {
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

std::unique_ptr<btCollisionShape> ColliderShapes::MakeShape(const ShapeKey& k) {
  switch (k.kind) {
    case ShapeKind::Box:
      return std::make_unique<btBoxShape>(Bt(k.dims));
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(k.dims.x);
    case ShapeKind::Capsule: {
      // Bullet's capsule height leaves out the two caps: radius 0.5 and full height 2 give a
      // cylinder of 1.
      float r = k.dims.x, cyl = k.dims.y - 2.f * k.dims.x;
      if (k.dims.z == 0.f) return std::make_unique<btCapsuleShapeX>(r, cyl);
      if (k.dims.z == 2.f) return std::make_unique<btCapsuleShapeZ>(r, cyl);
      return std::make_unique<btCapsuleShape>(r, cyl);
    }
  }
  return nullptr;
}

btTransform ColliderShapes::ObjectPose(const Transform& t) {
  return btTransform(Bt(glm::normalize(t.rotation())), Bt(t.position()));
}

btTransform ColliderShapes::ShapePose(const ColliderProxy& p) {
  const Transform& t = p.collider->transform();
  // A character capsule stays upright whatever its object's rotation.
  if (p.capsule) return btTransform(btQuaternion::getIdentity(), Bt(p.capsule->WorldCenter()));
  return ObjectPose(t) * btTransform(btQuaternion::getIdentity(), Bt(p.offset));
}

btTransform ColliderShapes::ChildPose(const BodyProxy& b, const ColliderProxy& c) {
  // For an unrotated body at x = 5 and a shape at x = 7, the child sits at x = 2.
  return ObjectPose(b.rb->transform()).inverse() * ShapePose(c);
}

bool ColliderShapes::Refresh(ColliderProxy& p) {
  glm::vec3 scale = p.collider->transform().lossyScale();
  ShapeKey key = KeyOf(*p.collider, scale);
  // Set before the early return, so a centre that moved without a change of size is still picked
  // up by the next ShapePose.
  p.offset = p.capsule ? p.capsule->center : p.collider->center * scale;
  if (p.shape && key == p.key) return false;
  p.key = key;
  auto fresh = MakeShape(key);
  fresh->setUserPointer(&p);
  if (p.body) {
    BodyProxy& b = *p.body;
    // The compound holds a bare pointer, so the old shape must leave it before the assignment
    // below frees that shape.
    b.compound->removeChildShape(p.shape.get());
    p.shape = std::move(fresh);
    b.compound->addChildShape(ChildPose(b, p), p.shape.get());
    b.mass = -1.f;  // mass properties follow the shape
  } else {
    p.shape = std::move(fresh);
    if (p.own) {
      mWorld.removeCollisionObject(p.own.get());
      p.own->setCollisionShape(p.shape.get());
      AddOwn(p);
    }
  }
  return true;
}

// Bullet pairs two objects only when each one's group is in the other's mask. The XORs clear bits
// that AllFilter has set. Static objects do accept triggers, so triggerSeesStatic alone decides
// whether those two pair.
void ColliderShapes::AddOwn(ColliderProxy& p) {
  int group, mask;
  if (p.capsule) {
    group = btBroadphaseProxy::CharacterFilter;
    mask = btBroadphaseProxy::AllFilter ^
           (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter | btBroadphaseProxy::CharacterFilter);
  } else if (p.trigger) {
    group = btBroadphaseProxy::SensorTrigger;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
    if (!p.triggerSeesStatic) mask ^= btBroadphaseProxy::StaticFilter;
  } else {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  mWorld.addCollisionObject(p.own.get(), group, mask);
}

SizeFields ColliderShapes::FieldsOf(const Collider& c) {
  if (dynamic_cast<const CharacterCapsule*>(&c)) return SizeFields::Mover;
  if (dynamic_cast<const BoxCollider*>(&c)) return SizeFields::Box;
  if (dynamic_cast<const SphereCollider*>(&c)) return SizeFields::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return SizeFields::Capsule;
  return SizeFields::Point;
}

// ShapeFields casts by p.fields without a check, so that must be the FieldsOf result for this same
// collider. Unused slots stay zero and so never count as a change.
std::array<float, 7> ColliderShapes::ShapeFields(const ColliderProxy& p) {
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

// Overwrites the mark while comparing, so a change is reported once and the caller must act on a
// true result. There is no early exit, as the whole chain has to be stored. The first call returns
// true because marked is still false; a chain cut from three links to two is caught by the size
// check.
bool ColliderShapes::Remark(ColliderProxy& p) {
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

void ColliderShapes::Repose(ColliderProxy& p) {
  p.own->setWorldTransform(ShapePose(p));
  // The broadphase finds objects by their stored boxes, so a moved object needs its box updated
  // before queries can find it there.
  mWorld.updateSingleAabb(p.own.get());
  ++mReposes;
}

}  // namespace eng
