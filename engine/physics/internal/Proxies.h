#pragma once
// What Bullet holds for each collider and body of a PhysicsWorld, and the
// conversions between Bullet's vectors and ours. Only the physics world's own
// files read this.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace eng {

class Collider;
class CharacterCapsule;
class Rigidbody;
class Transform;

inline btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat Gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

enum class ShapeKind { Box, Sphere, Capsule };
enum class SizeFields { Point, Box, Sphere, Capsule, Mover };

// The scaled dimensions a shape was built from; a change rebuilds the shape.
struct ShapeKey {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 dims{0.f};  // box half extents; sphere (r); capsule (r, full height, axis)
  bool operator==(const ShapeKey&) const = default;
};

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

}  // namespace eng
