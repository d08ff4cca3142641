#pragma once
// Shared physics vocabulary: layers, collision flags, hits.

#include <glm/glm.hpp>

namespace eng {

class Collider;
class Rigidbody;
class CharacterCapsule;

/// Layer 2 ("Ignore Raycast") is skipped by queries with the default mask.
constexpr int kIgnoreRaycastLayer = 2;
constexpr unsigned kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

enum CollisionFlags : unsigned {
  CollisionNone = 0,
  CollisionSides = 1,
  CollisionAbove = 2,
  CollisionBelow = 4,
};

enum class QueryTriggers { Ignore, Collide };
enum class ForceMode { Force, Impulse, VelocityChange };

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // zero vector on a miss
  float distance = 0.f;
};

/// A collider touched by a character capsule during a move.
struct CapsuleHit {
  CharacterCapsule* capsule = nullptr;
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  glm::vec3 moveDirection{0.f};
  float moveLength = 0.f;
};

}  // namespace eng
