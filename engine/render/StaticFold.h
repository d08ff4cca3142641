#pragma once
// Static models folded into one vertex batch per look: every part with the
// same texture and glow joins one batch, its vertices moved into world space
// and its material colour and tint multiplied into its vertex colours, so
// that a whole room draws in a few calls. Faces turned up or down (floors,
// ceilings, table tops) go into batches of their own, so that they can be
// drawn after the walls and furniture that cover most of them. In a scene
// with zones, each zone's faces go into batches of their own too, so that a
// room out of sight is not drawn. The batches are written out one
// placed part at a time, straight into their buffers: no copy of a whole
// batch is ever held.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/render/Model.h"
#include "engine/render/ZoneGraph.h"

namespace eng {

class StaticFold {
 public:
  struct Look {
    const Picture* texture = nullptr;
    glm::vec3 emissive{0.f};
    bool flat = false;                        // its faces are turned up or down
    ZoneGraph::Mask zones = ZoneGraph::kAll;  // where its faces are: drawn while one of these is seen
    std::size_t vertices = 0, indices = 0;
    glm::vec3 boundsMin{INFINITY}, boundsMax{-INFINITY};  // of its placed models' boxes
  };
  /// Vertices moved into world space, and their indices counted from the batch's first vertex.
  using Sink = std::function<void(std::span<const ModelVertex>, std::span<const std::uint32_t>)>;

  /// Faces are sorted by these zones from the next Add on.
  explicit StaticFold(const ZoneGraph* zones = nullptr) : mZones(zones) {}
  /// Adds every part of `model`, placed by `world`, tinted by `tint`.
  void Add(const Model& model, const glm::mat4& world, const glm::vec4& tint);
  const std::vector<Look>& Looks() const { return mLooks; }
  /// Writes the batch of look `look`, one placed part per call of `out`.
  void Write(std::size_t look, const Sink& out) const;

 private:
  struct Placed {
    const Model* model;
    const ModelPart* part;
    glm::mat4 world;
    glm::vec4 factor;                      // material colour times tint
    std::vector<std::uint32_t> triangles;  // the part's triangles in this look, by first index
  };
  Look& LookFor(const Picture* texture, const glm::vec3& emissive, bool flat, ZoneGraph::Mask zones);
  const ZoneGraph* mZones;
  std::vector<Look> mLooks;
  std::vector<std::vector<Placed>> mPlaced;  // by look
};

}  // namespace eng
