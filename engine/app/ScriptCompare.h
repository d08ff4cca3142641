#pragma once
// How `expect` compares what the game holds with what the script wrote.
// Numbers compare by value (3 equals 3.0) with a tolerance of 1e-4, absolute
// or relative, whichever is larger; vectors component by component; texts
// exactly, or with `~` by a regular expression found anywhere in the text
// (anchor it with ^...$ for the whole text); true, false and absent only
// equal themselves. Euler angles are equal by the turn they make (NearestTurn).

#include <string>

#include "engine/core/Value.h"

namespace eng {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Matches };

class ScriptCompare {
 public:
  /// Reads "==", "!=", "<", "<=", ">", ">=" or "~".
  static bool ParseOp(const std::string& text, CompareOp& op);
  static const char* OpText(CompareOp op);
  /// Whether `op` can be asked of the written value at all (`<` of a text, `~`
  /// of a number are script mistakes); false with `error` otherwise.
  static bool Check(CompareOp op, const Value& expected, std::string& error);
  /// Compares; false with `error` only for a broken regular expression.
  static bool Compare(const Value& actual, CompareOp op, const Value& expected, bool& holds, std::string& error);
  /// The written angles (a number or a vector, degrees) turned by whole turns to lie
  /// nearest the actual ones, so a rotation read back as 270 equals a written -90.
  static Value NearestTurn(const Value& expected, const Value& actual);
  /// Numbers equal within the tolerance.
  static bool NearlyEqual(double a, double b);
};

}  // namespace eng
