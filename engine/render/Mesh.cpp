/*
 * Builds each primitive by name as a plain list of triangles, three vertices apiece with no
 * sharing. The cube and plane come from quads, the round shapes from a profile swept about y, and
 * all end in one triangle function that derives the face normal from the winding. Corner order
 * therefore decides both which way a face looks and how it is lit.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;

void Triangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
  // Swapping two corners flips this normal. The cross product's length is twice the area, so a
  // triangle with next to none is dropped before the division.
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len < 1e-9f) return;  // a pole's sliver
  n /= len;
  m.vertices.push_back({a, n, ua});
  m.vertices.push_back({b, n, ub});
  m.vertices.push_back({c, n, uc});
}

// Quad a-b-c-d counter-clockwise seen from outside.
void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  Triangle(m, a, b, c, {0, 0}, {1, 0}, {1, 1});
  Triangle(m, a, c, d, {0, 0}, {1, 1}, {0, 1});
}

MeshData Cube() {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.f, 1.f}) {
      glm::vec3 n(0.f), u(0.f), v(0.f);
      n[axis] = s;
      // The next two axes in cyclic order make u cross v point along +axis: for axis 1 they are z
      // and x, and z cross x is +y.
      u[(axis + 1) % 3] = 1.f;
      v[(axis + 2) % 3] = 1.f;
      if (s < 0) std::swap(u, v);  // keep the winding outward
      glm::vec3 c = n * h;
      Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h);
    }
  return m;
}

// A surface of revolution about y from a profile of (radius, y) points, bottom to top.
MeshData Revolve(const std::vector<glm::vec2>& profile, int segments, bool caps) {
  MeshData m;
  auto at = [&](const glm::vec2& p, int i) {
    float a = 2.f * kPi * float(i) / float(segments);
    return glm::vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
  };
  for (std::size_t k = 0; k + 1 < profile.size(); ++k)
    for (int i = 0; i < segments; ++i) {
      glm::vec3 a = at(profile[k], i), b = at(profile[k], i + 1);
      glm::vec3 c = at(profile[k + 1], i + 1), d = at(profile[k + 1], i);
      glm::vec2 ua(float(i) / segments, float(k) / float(profile.size() - 1));
      // The last segment ends at u = 1 rather than wrapping to 0, which would squeeze the whole
      // picture backwards into it.
      glm::vec2 uc(float(i + 1) / segments, float(k + 1) / float(profile.size() - 1));
      // Seen from outside, going round with growing angle runs clockwise: wind a-d-c, a-c-b.
      Triangle(m, a, d, c, ua, {ua.x, uc.y}, uc);
      Triangle(m, a, c, b, ua, uc, {uc.x, ua.y});
    }
  if (caps) {
    glm::vec2 lo = profile.front(), hi = profile.back();
    for (int i = 0; i < segments; ++i) {
      // Growing angle about y faces down, which suits the bottom cap; the top one swaps its rim
      // points to face up.
      Triangle(m, glm::vec3(0, lo.y, 0), at(lo, i), at(lo, i + 1), {0.5f, 0.5f}, {0, 0}, {1, 0});
      Triangle(m, glm::vec3(0, hi.y, 0), at(hi, i + 1), at(hi, i), {0.5f, 0.5f}, {1, 1}, {0, 1});
    }
  }
  return m;
}

std::vector<glm::vec2> Arc(float r, float centreY, float from, float to, int steps) {
  std::vector<glm::vec2> p;
  for (int i = 0; i <= steps; ++i) {
    float a = from + (to - from) * float(i) / float(steps);
    p.push_back({r * std::cos(a), centreY + r * std::sin(a)});
  }
  return p;
}

}  // namespace

MeshData MeshData::Primitive(const std::string& name) {
  if (name == "cube") return Cube();
  if (name == "sphere") return Revolve(Arc(0.5f, 0.f, -kPi / 2, kPi / 2, 8), 14, false);
  if (name == "cylinder") return Revolve({{0.5f, -1.f}, {0.5f, 1.f}}, 14, true);
  if (name == "capsule") {
    auto p = Arc(0.5f, -0.5f, -kPi / 2, 0.f, 4);
    auto top = Arc(0.5f, 0.5f, 0.f, kPi / 2, 4);
    // The lower arc ends at (0.5, -0.5) and the upper starts at (0.5, 0.5); the band joining them
    // is the straight wall.
    p.insert(p.end(), top.begin(), top.end());
    return Revolve(p, 14, false);
  }
  if (name == "plane") {
    MeshData m;
    Quad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    for (auto& v : m.vertices) v.uv *= 10.f;  // a picture repeats once a metre
    return m;
  }
  return {};
}

}  // namespace eng
