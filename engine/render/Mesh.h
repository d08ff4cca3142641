#pragma once
// Primitive meshes in the low-poly look: flat faces (every triangle carries
// its face normal), outward faces wound counter-clockwise. Sizes match the
// physics primitives: a unit cube, a sphere of radius 0.5, a capsule and a
// cylinder of radius 0.5 and height 2, a 10x10 plane facing up.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eng {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;  // three per triangle

  /// "cube", "sphere", "capsule", "cylinder" or "plane"; empty for any other name.
  static MeshData Primitive(const std::string& name);
};

}  // namespace eng
