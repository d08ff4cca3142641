#pragma once
// Static models folded into one vertex batch per look: every part with the
// same texture and glow lands in one batch, its vertices moved into world
// space and its material colour and tint multiplied into its vertex colours,
// so that a whole room draws in a few calls.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Model.h"

namespace eng {

struct FoldBatch {
  const Picture* texture = nullptr;
  glm::vec3 emissive{0.f};
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;
  glm::vec3 boundsMin{INFINITY}, boundsMax{-INFINITY};
};

class StaticFold {
 public:
  /// Adds every part of `model`, placed by `world`, tinted by `tint`.
  void Add(const Model& model, const glm::mat4& world, const glm::vec4& tint);
  std::vector<FoldBatch>& Batches() { return mBatches; }

 private:
  FoldBatch& BatchFor(const Picture* texture, const glm::vec3& emissive);
  std::vector<FoldBatch> mBatches;
};

}  // namespace eng
