/*
 * Sorts quads into batches as they come and lays them out at the end. Quad finds or opens a batch
 * for each quad and records the batch's index in mQuads; Finish gives each batch one unbroken
 * range of indices and writes the quads into it. Begin must run before a new list is gathered,
 * since Finish leaves the batches in place.
 */
#include "engine/ui/UiBatcher.h"

#include <algorithm>

namespace eng {

namespace {

bool Overlap(const Rect& a, const Rect& b) {
  // The comparisons are strict, so rects that merely share an edge do not overlap and can still be
  // batched together.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void UiBatcher::Begin() {
  mBatches.clear();
  mQuads.clear();
}

void UiBatcher::Quad(const Picture* texture, bool alphaOnly, const Rect& r, glm::vec2 uv0, glm::vec2 uv1,
                     const glm::vec4& color) {
  // Back through the commands so far: the quad may join the latest one of its
  // kind unless a quad of another command after that one lies under it.
  const bool opaque = !texture && color.w >= 1.f;
  // An index equal to mBatches.size() means no batch was found to join.
  std::size_t joined = mBatches.size();
  for (std::size_t i = mBatches.size(); i-- > 0;) {
    const Batch& b = mBatches[i];
    if (b.texture == texture && b.alphaOnly == alphaOnly && b.opaque == opaque) {
      joined = i;
      break;
    }
    // Say batch 0 has picture A and batch 1 has picture B at x 5 to 15 in the same row. Another A
    // quad at x 20 to 30 passes B and joins batch 0; one at x 12 to 22 would end up beneath B, so
    // the search stops and batch 2 is opened.
    if (Overlap(b.bounds, r) &&
        std::any_of(b.rects.begin(), b.rects.end(), [&](const Rect& q) { return Overlap(q, r); }))
      break;
  }
  if (joined == mBatches.size()) mBatches.push_back({texture, alphaOnly, opaque, r, {}});
  Batch& b = mBatches[joined];
  b.bounds = b.rects.empty() ? r : Union(b.bounds, r);
  b.rects.push_back(r);
  mQuads.push_back({std::uint32_t(joined), r, uv0, uv1, color});
}

void UiBatcher::Finish(UiDrawList& list) const {
  list.Clear();
  list.commands.resize(mBatches.size());
  std::vector<std::uint32_t> next(mBatches.size());  // the next free quad of each command
  std::uint32_t quads = 0;
  for (std::size_t i = 0; i < mBatches.size(); ++i) {
    UiDrawCommand& c = list.commands[i];
    c.texture = mBatches[i].texture;
    c.alphaOnly = mBatches[i].alphaOnly;
    c.opaque = mBatches[i].opaque;
    c.firstIndex = quads * 6;
    auto n = std::uint32_t(mBatches[i].rects.size());
    c.indexCount = n * 6;
    // Batches of 3 and 2 quads start at quads 0 and 3, so their first indices are 0 and 18.
    next[i] = quads;
    quads += n;
  }
  list.vertices.resize(std::size_t(quads) * 4);
  list.indices.resize(std::size_t(quads) * 6);
  // Within a command the quads keep the order they were painted in.
  for (const Pending& q : mQuads) {
    // mQuads mixes the batches in painting order; each batch's own counter puts its quads into its
    // range.
    std::uint32_t at = next[q.batch]++;
    UiVertex* v = &list.vertices[std::size_t(at) * 4];
    v[0] = {{q.r.x, q.r.y}, {q.uv0.x, q.uv0.y}, q.color};
    v[1] = {{q.r.x + q.r.w, q.r.y}, {q.uv1.x, q.uv0.y}, q.color};
    v[2] = {{q.r.x + q.r.w, q.r.y + q.r.h}, {q.uv1.x, q.uv1.y}, q.color};
    v[3] = {{q.r.x, q.r.y + q.r.h}, {q.uv0.x, q.uv1.y}, q.color};
    std::uint32_t* idx = &list.indices[std::size_t(at) * 6];
    std::uint32_t base = at * 4;
    // Two triangles share the diagonal from corner 0 to corner 2: quad 2 has base 8 and the
    // indices 8, 9, 10, 8, 10, 11.
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) *idx++ = base + k;
  }
}

}  // namespace eng
