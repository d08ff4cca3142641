#include "engine/render/StaticFold.h"

#include <algorithm>
#include <cmath>

namespace eng {

void StaticFold::Add(const Model& model, const glm::mat4& world, const glm::vec4& tint) {
  for (const ModelPart& part : model.parts) {
    const ModelMaterial& material = model.materials[std::size_t(part.material)];
    const Picture* texture = model.TextureOf(part);
    auto it = std::find_if(mLooks.begin(), mLooks.end(),
                           [&](const Look& l) { return l.texture == texture && l.emissive == material.emissive; });
    if (it == mLooks.end()) {
      mLooks.push_back({texture, material.emissive});
      mPlaced.emplace_back();
      it = mLooks.end() - 1;
    }
    Look& look = *it;
    look.vertices += part.vertices.size();
    look.indices += part.indices.size();
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 at{corner & 1 ? model.boundsMax.x : model.boundsMin.x,
                   corner & 2 ? model.boundsMax.y : model.boundsMin.y,
                   corner & 4 ? model.boundsMax.z : model.boundsMin.z};
      at = glm::vec3(world * glm::vec4(at, 1.f));
      look.boundsMin = glm::min(look.boundsMin, at);
      look.boundsMax = glm::max(look.boundsMax, at);
    }
    mPlaced[std::size_t(it - mLooks.begin())].push_back({&model, &part, world, material.baseColor * tint});
  }
}

void StaticFold::Write(std::size_t look, const Sink& out) const {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::uint32_t base = 0;
  for (const Placed& p : mPlaced[look]) {
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.world)));
    // A mirroring transform turns the winding round: turn it back.
    bool flip = glm::determinant(glm::mat3(p.world)) < 0.f;
    vertices.clear();
    for (const ModelVertex& v : p.part->vertices) {
      ModelVertex& o = vertices.emplace_back(v);
      o.position = glm::vec3(p.world * glm::vec4(v.position, 1.f));
      glm::vec3 n = normalMatrix * v.normal;
      o.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
      for (int c = 0; c < 4; ++c)
        o.color[c] = std::uint8_t(std::lround(std::clamp(float(v.color[c]) * p.factor[c], 0.f, 255.f)));
    }
    indices.clear();
    const auto& in = p.part->indices;
    for (std::size_t i = 0; i + 2 < in.size(); i += 3) {
      indices.push_back(base + in[i]);
      indices.push_back(base + in[flip ? i + 2 : i + 1]);
      indices.push_back(base + in[flip ? i + 1 : i + 2]);
    }
    out(vertices, indices);
    base += std::uint32_t(vertices.size());
  }
}

}  // namespace eng
