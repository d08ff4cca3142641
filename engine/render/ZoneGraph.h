#pragma once
// The zones of a scene and the portals between them, in world space, and
// which of them the camera can see into: from the zones it stands in, through
// each portal whose screen rectangle overlaps what is seen of the zone before
// it. Everything here errs towards drawing: a portal too near to bound on
// screen shows all of the zone behind it.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class ZoneGraph {
 public:
  /// Bit i is zone i; the top bit is the outside, where no zone is.
  using Mask = std::uint32_t;
  static constexpr Mask kOutside = 1u << 31;
  static constexpr Mask kAll = ~Mask(0);
  static constexpr int kMaxZones = 31;

  void Clear();
  /// False once the scene has more zones than a mask holds: the extra ones are left out.
  bool AddZone(const glm::vec3& lo, const glm::vec3& hi);
  /// A rectangle by its four corners in order round its edge. The zones on
  /// its sides are found when they are needed, so zones may come after it.
  void AddPortal(const std::array<glm::vec3, 4>& corners);
  bool Empty() const { return mZones.empty(); }

  /// The zones that hold `p`, or kOutside where none does.
  Mask At(const glm::vec3& p) const;
  /// Where a triangle belongs: the zones that hold its corners or its
  /// middle, each nudged off the face along its normal so that a wall's two
  /// sides go to the rooms they face. kAll without zones.
  Mask Of(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) const;
  /// What the camera at `eye` can see into; kAll without zones or with the eye in none.
  Mask Visible(const glm::mat4& viewProj, const glm::vec3& eye) const;

 private:
  struct Box {
    glm::vec3 lo, hi;
  };
  struct Opening {
    std::array<glm::vec3, 4> corners;
    glm::vec3 centre, normal;
  };
  struct Rect {
    glm::vec2 lo{1.f}, hi{-1.f};  // empty
    bool Empty() const { return lo.x >= hi.x || lo.y >= hi.y; }
    bool Holds(const Rect& r) const { return r.lo.x >= lo.x && r.lo.y >= lo.y && r.hi.x <= hi.x && r.hi.y <= hi.y; }
  };
  // The portal's rectangle on screen, clipped to `within`; empty where it is
  // out of view or wholly behind the eye.
  static Rect OnScreen(const Opening& o, const glm::mat4& viewProj, const Rect& within);

  std::vector<Box> mZones;
  std::vector<Opening> mPortals;
};

}  // namespace eng
