#include "engine/render/StaticFold.h"

#include <algorithm>
#include <cmath>

namespace eng {

FoldBatch& StaticFold::BatchFor(const Picture* texture, const glm::vec3& emissive) {
  for (auto& b : mBatches)
    if (b.texture == texture && b.emissive == emissive) return b;
  FoldBatch& b = mBatches.emplace_back();
  b.texture = texture;
  b.emissive = emissive;
  return b;
}

void StaticFold::Add(const Model& model, const glm::mat4& world, const glm::vec4& tint) {
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
  // A mirroring transform turns the winding round: turn it back.
  bool flip = glm::determinant(glm::mat3(world)) < 0.f;
  for (const ModelPart& part : model.parts) {
    const ModelMaterial& material = model.materials[std::size_t(part.material)];
    FoldBatch& b = BatchFor(model.TextureOf(part), material.emissive);
    glm::vec4 factor = material.baseColor * tint;
    auto base = std::uint32_t(b.vertices.size());
    for (const ModelVertex& v : part.vertices) {
      ModelVertex out = v;
      out.position = glm::vec3(world * glm::vec4(v.position, 1.f));
      glm::vec3 n = normalMatrix * v.normal;
      out.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
      for (int c = 0; c < 4; ++c)
        out.color[c] = std::uint8_t(std::lround(std::clamp(float(v.color[c]) * factor[c], 0.f, 255.f)));
      b.boundsMin = glm::min(b.boundsMin, out.position);
      b.boundsMax = glm::max(b.boundsMax, out.position);
      b.vertices.push_back(out);
    }
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      b.indices.push_back(base + part.indices[i]);
      b.indices.push_back(base + part.indices[flip ? i + 2 : i + 1]);
      b.indices.push_back(base + part.indices[flip ? i + 1 : i + 2]);
    }
  }
}

}  // namespace eng
