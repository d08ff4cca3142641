/*
 * Turns a loosely typed Value into message text or a plain double. ToDisplay visits the variant
 * and sends doubles and vector components through FormatDouble, while AsNumber tries the three
 * numeric alternatives in turn.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <cstdio>

#include "engine/core/NumberText.h"

namespace eng {

namespace {
std::string FormatDouble(double d) {
  char buf[64];
  // Most numbers come from float fields: 0.92f reads 0.92, not 0.920000017.
  if (float f = float(d); double(f) == d) {
    bool plain = f == 0.f || (std::fabs(f) >= 1e-4f && std::fabs(f) < 1e9f);
    if (std::string text = ShortestText(f, plain); !text.empty()) return text;
  }
  // Reached by doubles that no float holds exactly: the double 0.1 differs from the float 0.1, so
  // nine digits print it as 0.1.
  std::snprintf(buf, sizeof buf, "%.9g", d);
  return buf;
}
}  // namespace

std::string ToDisplay(const Value& v) {
  struct Visitor {
    std::string operator()(const Absent&) const { return "absent"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return FormatDouble(d); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const glm::vec3& p) const {
      return "(" + FormatDouble(p.x) + ", " + FormatDouble(p.y) + ", " + FormatDouble(p.z) + ")";
    }
  };
  return std::visit(Visitor{}, v);
}

bool AsNumber(const Value& v, double& out) {
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    out = static_cast<double>(*i);
    return true;
  }
  if (auto* d = std::get_if<double>(&v)) {
    out = *d;
    return true;
  }
  if (auto* b = std::get_if<bool>(&v)) {
    out = *b ? 1.0 : 0.0;
    return true;
  }
  // `out` keeps its old value here, so read it only after true.
  return false;
}

}  // namespace eng
