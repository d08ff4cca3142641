/*
 * Builds a ready-made shape in the current world: the type picks a name and mesh first, then a
 * matching collider, and the renderer is added last. A world must be current before the call.
 */
#include "engine/app/Primitive.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

GameObject& CreatePrimitive(PrimitiveType type) {
  // These defaults stay for a value outside the listed types, which gets a cube mesh and no
  // collider.
  const char* name = "Primitive";
  const char* mesh = "cube";
  switch (type) {
    case PrimitiveType::Sphere:
      name = "Sphere", mesh = "sphere";
      break;
    case PrimitiveType::Capsule:
      name = "Capsule", mesh = "capsule";
      break;
    case PrimitiveType::Cylinder:
      name = "Cylinder", mesh = "cylinder";
      break;
    case PrimitiveType::Cube:
      name = "Cube", mesh = "cube";
      break;
    case PrimitiveType::Plane:
      name = "Plane", mesh = "plane";
      break;
  }
  GameObject& o = World::Current()->CreateObject(name);
  switch (type) {
    case PrimitiveType::Sphere:
      o.AddComponent<SphereCollider>();
      break;
    case PrimitiveType::Capsule:
    // A cylinder shares the capsule's collider.
    case PrimitiveType::Cylinder:
      o.AddComponent<CapsuleCollider>();
      break;
    case PrimitiveType::Cube:
      o.AddComponent<BoxCollider>();
      break;
    case PrimitiveType::Plane: {
      // The floor's top face at the object's height.
      auto& box = o.AddComponent<BoxCollider>();
      // Half the height is 0.01, so a centre at -0.01 makes the box span -0.02 to 0.
      box.size = {10.f, 0.02f, 10.f};
      box.center = {0.f, -0.01f, 0.f};
      break;
    }
  }
  o.AddComponent<MeshRenderer>().mesh = mesh;
  return o;
}

}  // namespace eng
