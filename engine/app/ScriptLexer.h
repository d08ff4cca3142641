#pragma once
// The words of one script line and the literal values scripts write:
// 42, -1.5, "text" (escapes \" \\ \n; other backslashes kept), true, false, absent, (x, y, z).

#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace eng {

class ScriptLexer {
 public:
  /// Splits a line into tokens at white space. A token starting with '#' ends
  /// the line (so `Type#2` is one token); quotes and "(x, y, z)" keep their
  /// spaces inside one token, written as in the script. False with `error`
  /// on an unterminated text or vector.
  static bool Tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error);
  /// Reads one literal token. False with `error` when it is not a value.
  static bool ParseValue(const std::string& token, Value& out, std::string& error);
  /// Reads a complete "..." token into its text. False when it is not one.
  static bool ParseText(const std::string& token, std::string& out, std::string& error);
  /// Reads an integer token (no fraction, no exponent).
  static bool ParseInteger(const std::string& token, std::int64_t& out);
  /// Reads a number token (integer or float).
  static bool ParseNumber(const std::string& token, double& out);
};

}  // namespace eng
