/*
 * Decides whether a value held by the game satisfies an operator and a value written in a script,
 * keeping a comparison that fails apart from one that cannot be asked. Compare runs Check first,
 * so its branches can rely on the expected value having the right kind. Equal and Order do the
 * comparing and share NearlyEqual wherever floating-point numbers are involved. NearestTurn is a
 * separate step that Compare does not call, and nothing is kept between calls.
 */
#include "engine/app/ScriptCompare.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace eng {

namespace {

constexpr double kTolerance = 1e-4;

bool IsNumber(const Value& v) { return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v); }

bool Ordered(CompareOp op) {
  return op == CompareOp::Less || op == CompareOp::LessEqual || op == CompareOp::Greater ||
         op == CompareOp::GreaterEqual;
}

// -1, 0 or 1, with "nearly equal" counted as equal.
int Order(const Value& a, const Value& b) {
  // Two integers are compared exactly: the relative tolerance would make 100000 and 100001 equal,
  // since 1 is less than 1e-4 * 100001. One double on either side brings the tolerance in.
  if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b)) {
    auto x = std::get<std::int64_t>(a), y = std::get<std::int64_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  double x = 0, y = 0;
  AsNumber(a, x);
  AsNumber(b, y);
  if (ScriptCompare::NearlyEqual(x, y)) return 0;
  return x < y ? -1 : 1;
}

bool Equal(const Value& a, const Value& b) {
  if (IsNumber(a) && IsNumber(b)) return Order(a, b) == 0;
  // Numbers must be handled before this line, because 3 and 3.0 are different alternatives and
  // would be called unequal here.
  if (a.index() != b.index()) return false;
  if (auto* va = std::get_if<glm::vec3>(&a)) {
    auto& vb = std::get<glm::vec3>(b);
    for (int i = 0; i < 3; ++i)
      if (!ScriptCompare::NearlyEqual((*va)[i], vb[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace

Value ScriptCompare::NearestTurn(const Value& expected, const Value& actual) {
  // The remainder lies between -180 and 180: a written 350 against an actual 10 differs by 340,
  // whose remainder is -20, so the result is -10.
  auto turn = [](double e, double a) { return a + std::remainder(e - a, 360.0); };
  double e, a;
  if (IsNumber(expected) && IsNumber(actual) && AsNumber(expected, e) && AsNumber(actual, a)) return turn(e, a);
  auto* ev = std::get_if<glm::vec3>(&expected);
  auto* av = std::get_if<glm::vec3>(&actual);
  if (!ev || !av) return expected;
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = float(turn((*ev)[i], (*av)[i]));
  return out;
}

bool ScriptCompare::NearlyEqual(double a, double b) {
  double diff = std::fabs(a - b);
  // The absolute test serves values near zero, the relative one large values: 20000 and 20001
  // pass, as 1 is below 2.0001.
  return diff <= kTolerance || diff <= kTolerance * std::max(std::fabs(a), std::fabs(b));
}

bool ScriptCompare::ParseOp(const std::string& t, CompareOp& op) {
  static const std::pair<const char*, CompareOp> kOps[] = {{"==", CompareOp::Equal},  {"!=", CompareOp::NotEqual},
                                                           {"<", CompareOp::Less},    {"<=", CompareOp::LessEqual},
                                                           {">", CompareOp::Greater}, {">=", CompareOp::GreaterEqual},
                                                           {"~", CompareOp::Matches}};
  for (auto& [text, value] : kOps)
    if (t == text) return op = value, true;
  return false;
}

const char* ScriptCompare::OpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return "==";
    case CompareOp::NotEqual:
      return "!=";
    case CompareOp::Less:
      return "<";
    case CompareOp::LessEqual:
      return "<=";
    case CompareOp::Greater:
      return ">";
    case CompareOp::GreaterEqual:
      return ">=";
    case CompareOp::Matches:
      return "~";
  }
  return "?";
}

bool ScriptCompare::Check(CompareOp op, const Value& expected, std::string& error) {
  if (op == CompareOp::Matches && !std::holds_alternative<std::string>(expected)) {
    error = "~ needs a \"regular expression\", got " + ToDisplay(expected);
    return false;
  }
  if (op == CompareOp::Matches) {
    try {
      // Built only to see whether it compiles; Compare builds its own.
      std::regex re(std::get<std::string>(expected));
    } catch (const std::regex_error& e) {
      error = "bad regular expression " + ToDisplay(expected) + ": " + e.what();
      return false;
    }
  }
  if (Ordered(op) && !IsNumber(expected)) {
    error = std::string(OpText(op)) + " compares numbers only, got " + ToDisplay(expected);
    return false;
  }
  return true;
}

bool ScriptCompare::Compare(const Value& actual, CompareOp op, const Value& expected, bool& holds, std::string& error) {
  if (!Check(op, expected, error)) return false;
  switch (op) {
    case CompareOp::Equal:
      holds = Equal(actual, expected);
      break;
    case CompareOp::NotEqual:
      holds = !Equal(actual, expected);
      break;
    case CompareOp::Matches: {
      auto* text = std::get_if<std::string>(&actual);
      // Check has already proved that the expected value is a text and compiles; an actual value
      // of another kind just does not match.
      holds = text && std::regex_search(*text, std::regex(std::get<std::string>(expected)));
      break;
    }
    default: {
      if (!IsNumber(actual)) {
        holds = false;  // a text or absent where a number was expected: a failed expect, not a script error
        break;
      }
      // Nearly equal values give 0, so 2.99999 is not less than 3 but is less than or equal to it.
      int o = Order(actual, expected);
      holds = op == CompareOp::Less        ? o < 0
              : op == CompareOp::LessEqual ? o <= 0
              : op == CompareOp::Greater   ? o > 0
                                           : o >= 0;
    }
  }
  return true;
}

}  // namespace eng
