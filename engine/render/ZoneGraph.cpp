#include "engine/render/ZoneGraph.h"

#include <algorithm>
#include <bit>

namespace eng {

namespace {
constexpr float kNudge = 0.02f;  // off a face, so a wall belongs to the rooms it faces
constexpr float kProbe = 0.3f;   // off a portal, to find the zones on either side
constexpr float kNearW = 1e-3f;
constexpr float kOnPlane = 0.05f;  // an eye this near a portal's plane looks through it both ways  // a corner nearer
                                   // the eye's plane than this cannot be put on screen

ZoneGraph::Mask Bit(int node) { return ZoneGraph::Mask(1) << node; }
}  // namespace

void ZoneGraph::Clear() {
  mZones.clear();
  mPortals.clear();
}

bool ZoneGraph::AddZone(const glm::vec3& lo, const glm::vec3& hi) {
  if (int(mZones.size()) >= kMaxZones) return false;
  mZones.push_back({glm::min(lo, hi), glm::max(lo, hi)});
  return true;
}

void ZoneGraph::AddPortal(const std::array<glm::vec3, 4>& corners) {
  glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
  glm::vec3 n = glm::cross(corners[1] - corners[0], corners[3] - corners[0]);
  if (glm::length(n) <= 0.f) return;  // no area: nothing is seen through it
  mPortals.push_back({corners, centre, glm::normalize(n)});
}

ZoneGraph::Mask ZoneGraph::At(const glm::vec3& p) const {
  Mask m = 0;
  for (std::size_t i = 0; i < mZones.size(); ++i)
    if (glm::all(glm::greaterThanEqual(p, mZones[i].lo)) && glm::all(glm::lessThanEqual(p, mZones[i].hi)))
      m |= Bit(int(i));
  return m ? m : kOutside;
}

ZoneGraph::Mask ZoneGraph::Of(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) const {
  if (mZones.empty()) return kAll;
  glm::vec3 n = glm::cross(b - a, c - a);
  n = glm::length(n) > 0.f ? glm::normalize(n) * kNudge : glm::vec3(0.f);
  return At(a + n) | At(b + n) | At(c + n) | At((a + b + c) / 3.f + n);
}

ZoneGraph::Rect ZoneGraph::OnScreen(const Opening& o, const glm::mat4& viewProj, const Rect& within) {
  // The rectangle cut at the eye's plane, so that a door beside the eye,
  // half behind it, still lands on the side of the screen it is on.
  std::array<glm::vec4, 4> c;
  for (std::size_t i = 0; i < 4; ++i) c[i] = viewProj * glm::vec4(o.corners[i], 1.f);
  Rect r{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
  auto put = [&](const glm::vec4& p) {
    glm::vec2 ndc = glm::vec2(p) / p.w;
    r.lo = glm::min(r.lo, ndc);
    r.hi = glm::max(r.hi, ndc);
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec4 &p = c[i], &q = c[(i + 1) % 4];
    if (p.w > kNearW) put(p);
    if ((p.w > kNearW) != (q.w > kNearW)) put(glm::mix(p, q, (kNearW - p.w) / (q.w - p.w)));
  }
  if (r.lo.x > r.hi.x) return {};  // wholly behind the eye
  return {glm::max(r.lo, within.lo), glm::min(r.hi, within.hi)};
}

ZoneGraph::Mask ZoneGraph::Visible(const glm::mat4& viewProj, const glm::vec3& eye) const {
  if (mZones.empty()) return kAll;
  Mask visible = At(eye);
  if (visible == kOutside) return kAll;
  // The zones (or the outside) in front of each portal and behind it.
  std::vector<std::pair<Mask, Mask>> sides;
  for (const Opening& o : mPortals)
    sides.emplace_back(At(o.centre + o.normal * kProbe), At(o.centre - o.normal * kProbe));
  std::array<Rect, 32> seen{};  // by node: the zones, then the outside
  std::vector<int> open;
  for (int z = 0; z < int(mZones.size()); ++z)
    if (visible & Bit(z)) {
      seen[std::size_t(z)] = Rect{glm::vec2(-1.f), glm::vec2(1.f)};
      open.push_back(z);
    }
  // Each visit grows what is seen of a zone; a maze of portals that keeps
  // growing them gets everything drawn instead.
  std::size_t budget = 16 * (mPortals.size() + 1);
  while (!open.empty()) {
    if (budget-- == 0) return kAll;
    int node = open.back();
    open.pop_back();
    for (std::size_t p = 0; p < mPortals.size(); ++p) {
      const Opening& o = mPortals[p];
      auto [front, back] = sides[p];
      // Through a portal only from the side the eye is on: a window seen
      // from within the house leads out, never back in.
      float side = glm::dot(o.normal, eye - o.centre);
      Mask from = (side >= -kOnPlane ? front : 0) | (side <= kOnPlane ? back : 0);
      Mask beyond = (front | back) & ~Bit(node);
      if (!(from & Bit(node)) || !beyond) continue;
      Rect r = OnScreen(o, viewProj, seen[std::size_t(node)]);
      if (r.Empty()) continue;
      for (Mask m = beyond; m; m &= m - 1) {
        int next = std::countr_zero(m);
        Rect& s = seen[std::size_t(next)];
        if (!s.Empty() && s.Holds(r)) continue;
        s = s.Empty() ? r : Rect{glm::min(s.lo, r.lo), glm::max(s.hi, r.hi)};
        visible |= Bit(next);
        open.push_back(next);
      }
    }
  }
  return visible;
}

}  // namespace eng
