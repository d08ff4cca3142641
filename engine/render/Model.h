#pragma once
// A model asset read from a binary glTF file (.glb): the meshes of the
// file's default scene, node transforms applied, gathered into one part per
// material. Our axes are left-handed, glTF's right-handed: x is mirrored, so
// a model's front (glTF +z) looks along its object's forward axis, y stays up.
// glTF colours are linear; they are kept here as the sRGB values the
// renderer works in, as the picture textures already are.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/ui/Picture.h"

namespace eng {

struct ModelVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  std::uint8_t color[4];  // COLOR_0: baked light and occlusion; white when the file has none
};

struct ModelMaterial {
  glm::vec4 baseColor{1.f};
  glm::vec3 emissive{0.f};  // added unlit: lamps, windows
  int texture = -1;         // into Model::pictures; -1 for none
};

struct ModelPart {
  int material = 0;  // into Model::materials
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

class Model : public Asset {
 public:
  std::vector<ModelMaterial> materials;
  std::vector<std::unique_ptr<Picture>> pictures;
  std::vector<ModelPart> parts;  // one per material that has triangles
  glm::vec3 boundsMin{0.f}, boundsMax{0.f};

  const Picture* TextureOf(const ModelPart& part) const;
  std::size_t Bytes() const;

  /// Whether every part holds its vertices and indices.
  bool HasGeometry() const;
  /// Reads the parts' vertices and indices again from the file when they were
  /// dropped; false when they cannot be (no file, or it changed since).
  bool EnsureGeometry();
  /// Frees the parts' vertices and indices when the file can give them again.
  /// Materials, pictures, bounds and the parts' materials stay.
  void DropGeometry();

  /// Reads a .glb file; on a broken file, one line naming it and what is wrong.
  static std::unique_ptr<Asset> LoadFile(const std::string& path, std::string& error);
};

}  // namespace eng
