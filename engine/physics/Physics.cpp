#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
// Set once by the renderer; primitives get their mesh through it.
void (*gDecorator)(GameObject&, PrimitiveType) = nullptr;

const char* PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere:
      return "Sphere";
    case PrimitiveType::Capsule:
      return "Capsule";
    case PrimitiveType::Cylinder:
      return "Cylinder";
    case PrimitiveType::Cube:
      return "Cube";
    case PrimitiveType::Plane:
      return "Plane";
  }
  return "Primitive";
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, QueryTriggers triggers) {
  if (!sCurrent) {
    hit = {};
    return false;
  }
  return sCurrent->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, unsigned layerMask, QueryTriggers triggers) {
  if (!sCurrent) {
    hit = {};
    return false;
  }
  return sCurrent->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

glm::vec3 Physics::gravity() { return sCurrent ? sCurrent->gravity : glm::vec3(0.f, -9.81f, 0.f); }

void Physics::SetGravity(const glm::vec3& g) {
  if (sCurrent) sCurrent->gravity = g;
}

GameObject& CreatePrimitive(PrimitiveType type) {
  GameObject& o = World::Current()->CreateObject(PrimitiveName(type));
  switch (type) {
    case PrimitiveType::Sphere:
      o.AddComponent<SphereCollider>();
      break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      o.AddComponent<CapsuleCollider>();
      break;
    case PrimitiveType::Cube:
      o.AddComponent<BoxCollider>();
      break;
    case PrimitiveType::Plane: {
      // A 10 x 10 floor with its top face at the object's height.
      auto& box = o.AddComponent<BoxCollider>();
      box.size = {10.f, 0.02f, 10.f};
      box.center = {0.f, -0.01f, 0.f};
      break;
    }
  }
  if (gDecorator) gDecorator(o, type);
  return o;
}

void SetPrimitiveDecorator(void (*decorate)(GameObject&, PrimitiveType)) { gDecorator = decorate; }

}  // namespace eng
