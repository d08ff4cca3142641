#pragma once
// A loosely typed value as scripts, buttons and the registry pass it around.

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <variant>

namespace eng {

struct Absent {
  bool operator==(const Absent&) const { return true; }
};

using Value = std::variant<Absent, bool, std::int64_t, double, std::string, glm::vec3>;

/// Text form for messages: 3, 2.5, "text", (1, 2, 3), true, absent.
std::string ToDisplay(const Value& v);
/// Numeric view of int, double or bool; false when the value is not a number.
bool AsNumber(const Value& v, double& out);

}  // namespace eng
