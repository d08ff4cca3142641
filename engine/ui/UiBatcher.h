#pragma once
// Gathers the UI's quads in painting order and hands them to the draw list in
// as few draw commands as the look allows. A quad joins an earlier command of
// its kind (texture, font mask, opaque) when nothing painted in between
// overlaps it, so the plain panels and buttons go out in one draw and all the
// text in another, while every overlapping pair keeps its back-to-front
// order. Plain quads at full alpha go apart from the translucent ones, to be
// drawn without blending. (Plain quads stay off the font atlas: on llvmpipe
// the texture reads over their pixels cost more than the draws they save.)

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class Picture;

class UiBatcher {
 public:
  /// Forgets the quads of the last list.
  void Begin();
  /// One quad over `r` (window pixels) showing `uv0..uv1` of `texture` (nullptr: plain colour).
  void Quad(const Picture* texture, bool alphaOnly, const Rect& r, glm::vec2 uv0, glm::vec2 uv1,
            const glm::vec4& color);
  /// Writes the quads into `list`'s vertices, indices and commands, replacing what it held.
  void Finish(UiDrawList& list) const;

 private:
  struct Batch {
    const Picture* texture;
    bool alphaOnly;
    bool opaque;
    Rect bounds;              // of all its quads, a quick test before theirs
    std::vector<Rect> rects;  // each quad's: a later quad of another texture over one must come after
  };
  struct Pending {
    std::uint32_t batch;
    Rect r;
    glm::vec2 uv0, uv1;
    glm::vec4 color;
  };
  std::vector<Batch> mBatches;
  std::vector<Pending> mQuads;
};

}  // namespace eng
