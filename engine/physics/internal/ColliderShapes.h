#pragma once
// Making and re-posing the Bullet shapes of a world's colliders: the shape a
// collider's size fields and scale ask for, the pose it sits at, and the
// mark a sync compares to see whether anything changed.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/physics/internal/Proxies.h"

namespace eng {

class ColliderShapes {
 public:
  explicit ColliderShapes(btCollisionWorld& world) : mWorld(world) {}

  static ShapeKey KeyOf(const Collider& c, const glm::vec3& scale);
  static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k);
  static btTransform ObjectPose(const Transform& t);
  /// The world pose of a collider's shape.
  static btTransform ShapePose(const ColliderProxy& p);
  /// The shape's pose in its body's frame.
  static btTransform ChildPose(const BodyProxy& b, const ColliderProxy& c);
  /// The kind of a collider's size fields, found once: a sync reads them often.
  static SizeFields FieldsOf(const Collider& c);
  /// Reads the collider's mark again; true when it differs from the last.
  static bool Remark(ColliderProxy& p);

  /// Re-reads the shape fields; true when the shape was replaced.
  bool Refresh(ColliderProxy& p);
  /// Puts a collider's own object into the world with the filter its kind needs.
  void AddOwn(ColliderProxy& p);
  /// Moves a collider's own object to where its transform says.
  void Repose(ColliderProxy& p);
  std::uint64_t reposes() const { return mReposes; }

 private:
  static std::array<float, 7> ShapeFields(const ColliderProxy& p);

  btCollisionWorld& mWorld;
  std::uint64_t mReposes = 0;
};

}  // namespace eng
