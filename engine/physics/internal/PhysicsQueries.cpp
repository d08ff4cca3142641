/*
 * Answers ray, sphere and capsule casts with the nearest accepted collider. Rays walk the
 * broadphase and meet each shape in closed form through RayVisitor; the other two use Bullet's
 * convex sweep with SweepCallback. Both routes get from a Bullet shape to its ColliderProxy
 * through the shape's user pointer, and both refuse dead colliders, unwanted triggers and layers
 * outside the mask. The result is written only on a hit, so a miss leaves the caller's struct
 * untouched.
 */
#include "engine/physics/internal/PhysicsQueries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace eng {

namespace {

// Bullet cannot cast to infinity; nothing in a scene is this far away.
constexpr float kQueryReach = 1.0e5f;

// For a compound, Bullet gives the index of the child that was hit in m_triangleIndex. Without
// that info the child is unknown and the result is nullptr, which Accept refuses.
ColliderProxy* Resolve(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) {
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
bool Contains(const ColliderProxy& p, const btTransform& pose, const glm::vec3& point) {
  // Working in the shape's own frame lets each test use the key's dimensions directly, with the
  // shape centred on zero.
  glm::vec3 q = Gl(pose.inverse()(Bt(point)));
  const glm::vec3& d = p.key.dims;
  switch (p.key.kind) {
    case ShapeKind::Box:
      return std::abs(q.x) <= d.x && std::abs(q.y) <= d.y && std::abs(q.z) <= d.z;
    case ShapeKind::Sphere:
      return glm::dot(q, q) <= d.x * d.x;
    case ShapeKind::Capsule: {
      int axis = int(d.z);
      // The point is measured from the nearest spot on the segment between the cap centres. With
      // radius 0.5 and height 2, half is 0.5; the point (0.2, 0.8, 0) on axis 1 is compared with
      // (0, 0.5, 0), giving 0.04 + 0.09 = 0.13 against 0.25, so it is inside.
      float half = d.y * 0.5f - d.x;
      glm::vec3 onAxis{0.f};
      onAxis[axis] = std::clamp(q[axis], -half, half);
      glm::vec3 off = q - onAxis;
      return glm::dot(off, off) <= d.x * d.x;
    }
  }
  return false;
}

// A body's world transform is that of the whole compound, so the child's local pose has to be
// added. The child is looked up by shape pointer because its index can change when another child
// is removed.
btTransform PoseOf(const ColliderProxy& p, const btCollisionObject* obj) {
  if (p.body) {
    auto* comp = p.body->compound.get();
    for (int i = 0; i < comp->getNumChildShapes(); ++i)
      if (comp->getChildShape(i) == p.shape.get()) return obj->getWorldTransform() * comp->getChildTransform(i);
  }
  return obj->getWorldTransform();
}

struct QueryFilter {
  unsigned layerMask;
  bool triggers;
  glm::vec3 origin;
  bool skipContaining = true;
  bool Accept(const ColliderProxy* p, const btCollisionObject* obj) const {
    if (!p || !p->collider->IsAlive()) return false;
    if (p->trigger && !triggers) return false;
    int layer = p->collider->gameObject().layer;
    // The range check comes first because shifting a 32-bit value by a negative amount or by 32 or
    // more is undefined. Layer 3 needs bit 8 in the mask.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return false;
    return !skipContaining || !Contains(*p, PoseOf(*p, obj), origin);
  }
};

// Expects a unit direction, which lets the quadratic drop its leading factor. A start inside or on
// the sphere, or one heading away from it, is no hit. From 5 units off, straight at a sphere of
// radius 1: b = -5, c = 24, disc = 1, so t = 4.
bool RaySphere(const glm::vec3& c0, float r, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
  glm::vec3 m = o - c0;
  float b = glm::dot(m, d), c = glm::dot(m, m) - r * r;
  if (c <= 0.f || b > 0.f) return false;
  float disc = b * b - c;
  if (disc < 0.f) return false;
  t = -b - std::sqrt(disc);
  n = (m + d * t) / r;
  return true;
}

// Rays are answered on the broadphase with exact tests per shape: boxes,
// spheres and capsules have closed forms, far cheaper than a convex cast.
// A ray that starts inside a shape does not hit it.
bool RayShape(const ShapeKey& k, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
  switch (k.kind) {
    case ShapeKind::Box: {
      // Narrows the ray to the stretch lying between all three pairs of faces; the last face
      // entered gives the normal. With half extents of 1, an origin of (-3, 0, 0) and direction
      // +x, the y and z axes are skipped as parallel, x gives 2 and 4, so t = 2 and the normal is
      // -x.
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
      // A negative entry means that the box is behind the origin or already around it.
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
      // Dropping the axis part leaves dp shorter than unit length, so here the factor a must stay
      // in the quadratic. Side hits beyond half are left to the cap spheres.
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

// Boxes do not arrive in order of distance, so each candidate is tested and bestT keeps the
// nearest hit. It starts at the cast's reach, which also rejects anything further away.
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
    // A direction takes only the rotation, not the translation. Rotation keeps lengths, so t in
    // the shape's frame is also the world distance and can be compared between colliders.
    glm::vec3 d = Gl(inv.getBasis() * Bt(dir));
    float t;
    glm::vec3 n;
    if (!RayShape(p->key, o, d, t, n) || t > bestT) return;
    bestT = t;
    best = p;
    normal = Gl(pose.getBasis() * Bt(n));
  }
};

// Filters a convex sweep in two stages. needsCollision turns away whole objects before the costly
// sweep; a compound has to pass it, since which child is hit is not known until addSingleResult.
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
    // Returning the unchanged fraction keeps a refused hit from shortening the sweep and hiding an
    // accepted collider behind it.
    if (!filter.Accept(p, r.m_hitCollisionObject)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the motion runs along or away from do not block it: a level move over a floor with
    // normal (0, 1, 0) gives a dot product of 0 and is ignored. A zero delta therefore never hits.
    if (ignoreLeaving && n.dot(delta) >= 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    point = r.m_hitPointLocal;
    best = p;
    return m_closestHitFraction;
  }
};

}  // namespace

bool PhysicsQueries::Ray(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, unsigned layerMask,
                         QueryTriggers triggers, RaycastHit& hit) const {
  float reach = std::min(maxDistance, kQueryReach);
  RayVisitor cb;
  cb.filter = {layerMask, triggers == QueryTriggers::Collide, origin};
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
  // With a unit direction, lambda is a distance, the same measure as bestT.
  cb.m_lambda_max = reach;
  mWorld.getBroadphase()->rayTest(from, to, cb);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  hit.distance = cb.bestT;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(cb.normal);
  return true;
}

bool PhysicsQueries::Sphere(const glm::vec3& origin, float radius, const glm::vec3& dir, float maxDistance,
                            unsigned layerMask, QueryTriggers triggers, RaycastHit& hit) const {
  float reach = std::min(maxDistance, kQueryReach);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * reach));
  SweepCallback cb;
  // Only the sphere's centre is tested for containment, so a collider that the sphere merely
  // overlaps at the start is not refused by this filter.
  cb.filter = {layerMask, triggers == QueryTriggers::Collide, origin};
  cb.skipTriggers = triggers == QueryTriggers::Ignore;
  mWorld.convexSweepTest(&sphere, from, to, cb, 0.f);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  // This is how far the centre travels, not the distance to the touched point: a fraction of 0.25
  // over a reach of 10 gives 2.5.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = Gl(cb.point);
  hit.normal = glm::normalize(Gl(cb.normal));
  return true;
}

bool PhysicsQueries::Capsule(const btCollisionObject& self, const btConvexShape& shape, const glm::vec3& from,
                             const glm::vec3& delta, CapsuleSweep& hit) const {
  btTransform a(btQuaternion::getIdentity(), Bt(from));
  btTransform b(btQuaternion::getIdentity(), Bt(from + delta));
  SweepCallback cb;
  // The last false turns off the containment test, so a collider that holds the capsule's centre
  // can still block it.
  cb.filter = {~0u, false, from, false};  // the capsule collides on every layer
  cb.self = &self;
  cb.delta = Bt(delta);
  cb.ignoreLeaving = true;
  cb.m_collisionFilterGroup = btBroadphaseProxy::CharacterFilter;
  cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  mWorld.convexSweepTest(&shape, a, b, cb, 0.f);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  hit.distance = cb.m_closestHitFraction * glm::length(delta);
  hit.point = Gl(cb.point);
  hit.normal = glm::normalize(Gl(cb.normal));
  return true;
}

}  // namespace eng
