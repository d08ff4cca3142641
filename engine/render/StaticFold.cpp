/*
 * Sorts the triangles of placed models into batches and later writes those batches out in world
 * space. Add files each triangle under a look, counts the vertices and indices that look will need
 * and grows its bounds; Write repeats the transform for one look and hands the geometry to a sink.
 * Both walk the same triangle lists, so the counts match what is written. Models passed to Add
 * must stay alive and unchanged until the last Write, since only pointers to them are kept.
 */
#include "engine/render/StaticFold.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// A face whose normal is within about 25 degrees of straight up or down.
constexpr float kFlat = 0.9f;
}  // namespace

// Grows both arrays together, so that an index into mLooks also names its list in mPlaced. The
// returned reference holds only until the next new look, as growing the vector may move its
// elements.
StaticFold::Look& StaticFold::LookFor(const Picture* texture, const glm::vec3& emissive, bool flat,
                                      ZoneGraph::Mask zones) {
  auto it = std::find_if(mLooks.begin(), mLooks.end(), [&](const Look& l) {
    return l.texture == texture && l.emissive == emissive && l.flat == flat && l.zones == zones;
  });
  if (it != mLooks.end()) return *it;
  mPlaced.emplace_back();
  return mLooks.emplace_back(Look{texture, emissive, flat, zones});
}

void StaticFold::Add(const Model& model, const glm::mat4& world, const glm::vec4& tint) {
  std::vector<glm::vec3> at;
  std::vector<char> used;
  for (const ModelPart& part : model.parts) {
    const ModelMaterial& material = model.materials[std::size_t(part.material)];
    at.clear();
    for (const ModelVertex& v : part.vertices) at.push_back(glm::vec3(world * glm::vec4(v.position, 1.f)));
    bool flip = glm::determinant(glm::mat3(world)) < 0.f;  // then the faces' outward sides turn round
    // The part's triangles by facing and by zones, in the order first met.
    std::vector<std::pair<std::pair<bool, ZoneGraph::Mask>, std::vector<std::uint32_t>>> groups;
    const auto& in = part.indices;
    for (std::size_t i = 0; i + 2 < in.size(); i += 3) {
      const glm::vec3 &a = at[in[i]], &b = at[in[i + 1]], &c = at[in[i + 2]];
      glm::vec3 n = glm::cross(b - a, c - a);
      float length = glm::length(n);
      // Comparing with kFlat times the length spares a division: a face tilted 20 degrees from
      // level has cosine 0.94 and counts as flat, one tilted 30 degrees has 0.87 and does not. A
      // face without area is not flat.
      std::pair key{length > 0.f && std::abs(n.y) > kFlat * length,
                    mZones ? mZones->Of(a, flip ? c : b, flip ? b : c) : ZoneGraph::kAll};
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == key; });
      if (g == groups.end()) g = groups.insert(groups.end(), {key, {}});
      g->second.push_back(std::uint32_t(i));
    }
    for (auto& [key, triangles] : groups) {
      auto [flat, zones] = key;
      Look& look = LookFor(model.TextureOf(part), material.emissive, flat, zones);
      used.assign(part.vertices.size(), 0);
      // A vertex shared by two groups of the part is counted in both, because each batch carries
      // its own copy.
      for (std::uint32_t t : triangles)
        for (int c = 0; c < 3; ++c) used[in[t + std::uint32_t(c)]] = 1;
      for (std::size_t v = 0; v < used.size(); ++v) {
        if (!used[v]) continue;
        ++look.vertices;
        look.boundsMin = glm::min(look.boundsMin, at[v]);
        look.boundsMax = glm::max(look.boundsMax, at[v]);
      }
      look.indices += triangles.size() * 3;
      mPlaced[std::size_t(&look - mLooks.data())].push_back(
          {&model, &part, world, material.baseColor * tint, std::move(triangles)});
    }
  }
}

void StaticFold::Write(std::size_t look, const Sink& out) const {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices, remap;
  std::uint32_t base = 0;
  constexpr std::uint32_t kUnused = ~0u;
  for (const Placed& p : mPlaced[look]) {
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.world)));
    // A mirroring transform turns the winding round: turn it back.
    bool flip = glm::determinant(glm::mat3(p.world)) < 0.f;
    const auto& in = p.part->indices;
    // Only the vertices this look's triangles use, in the part's order.
    remap.assign(p.part->vertices.size(), kUnused);
    // Zero is only a mark here; the pass below gives the real numbers. If the triangles use
    // vertices 1, 3 and 4, these become 0, 1 and 2.
    for (std::uint32_t t : p.triangles)
      for (std::uint32_t c = 0; c < 3; ++c) remap[in[t + c]] = 0;
    vertices.clear();
    for (std::size_t i = 0; i < remap.size(); ++i) {
      if (remap[i] == kUnused) continue;
      remap[i] = std::uint32_t(vertices.size());
      const ModelVertex& v = p.part->vertices[i];
      ModelVertex& o = vertices.emplace_back(v);
      o.position = glm::vec3(p.world * glm::vec4(v.position, 1.f));
      glm::vec3 n = normalMatrix * v.normal;
      o.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
      for (int c = 0; c < 4; ++c)
        o.color[c] = std::uint8_t(std::lround(std::clamp(float(v.color[c]) * p.factor[c], 0.f, 255.f)));
    }
    indices.clear();
    for (std::uint32_t t : p.triangles) {
      indices.push_back(base + remap[in[t]]);
      indices.push_back(base + remap[in[flip ? t + 2 : t + 1]]);
      indices.push_back(base + remap[in[flip ? t + 1 : t + 2]]);
    }
    out(vertices, indices);
    // Indices run on across parts: after a first part of 24 vertices the next one starts at 24.
    base += std::uint32_t(vertices.size());
  }
}

}  // namespace eng
