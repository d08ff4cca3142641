#pragma once
// Ready-made shapes: an object with the shape's default collider and its
// mesh, sized alike (a unit cube, a sphere of radius 0.5, a capsule and a
// cylinder of radius 0.5 and height 2, a 10 x 10 floor). The shooter's
// projectiles are made so. It lives above physics and render because it
// needs both.

namespace eng {

class GameObject;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane };

/// A new object in the current world, named after its shape ("Cube").
GameObject& CreatePrimitive(PrimitiveType type);

}  // namespace eng
