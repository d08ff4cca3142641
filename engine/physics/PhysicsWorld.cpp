// Placeholder until the Bullet world lands.
#include "engine/physics/PhysicsWorld.h"

namespace eng {
struct PhysicsWorld::Impl {};
PhysicsWorld::PhysicsWorld() : mImpl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
bool PhysicsWorld::Raycast(const glm::vec3&, const glm::vec3&, RaycastHit&, float, unsigned, QueryTriggers) {
  return false;
}
bool PhysicsWorld::SphereCast(const glm::vec3&, float, const glm::vec3&, RaycastHit& hit, float, unsigned,
                              QueryTriggers) {
  hit = {};
  return false;
}
void PhysicsWorld::PhysicsStep(float) {}
void PhysicsWorld::DeliverPhysicsEvents() {}
void PhysicsWorld::OnObjectDeactivated(GameObject&) {}
void PhysicsWorld::OnComponentDestroyed(Component&) {}
}  // namespace eng
