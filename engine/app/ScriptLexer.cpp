/*
 * Splits a script line into raw tokens and turns a token into a typed value. Tokenize only finds
 * where each token ends, leaving quotes, escapes and brackets in place; ParseValue then picks the
 * kind from the whole word or the first character and uses ParseText, ParseInteger and ParseNumber
 * for the contents. SkipText decides for both stages where a text closes, so they agree on escaped
 * quotes.
 */
#include "engine/app/ScriptLexer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/NumberText.h"

namespace eng {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips a "..." starting at `i` (on the quote); returns the index after the closing quote, or npos.
std::size_t SkipText(const std::string& s, std::size_t i) {
  for (++i; i < s.size(); ++i) {
    // The character after a backslash is passed over unseen, so \" does not close the text; a
    // backslash at the very end leads to npos.
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return std::string::npos;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

bool ScriptLexer::Tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsSpace(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::size_t start = i;
    if (line[i] == '(') {
      // A vector is one token; texts do not belong inside it.
      std::size_t close = line.find(')', i);
      if (close == std::string::npos) {
        error = "unterminated vector: " + line.substr(start);
        return false;
      }
      i = close + 1;
    } else {
      while (i < line.size() && !IsSpace(line[i])) {
        // A quote may open in the middle of a token, so a="b c" stays whole, and characters right
        // after the closing quote still belong to it.
        if (line[i] == '"') {
          std::size_t end = SkipText(line, i);
          if (end == std::string::npos) {
            error = "unterminated text: " + line.substr(i);
            return false;
          }
          i = end;
        } else {
          ++i;
        }
      }
    }
    tokens.push_back(line.substr(start, i - start));
  }
  return true;
}

bool ScriptLexer::ParseText(const std::string& token, std::string& out, std::string& error) {
  // The closing quote must be the last character: "a"b is refused because SkipText returns 3 while
  // the size is 4.
  if (token.size() < 2 || token.front() != '"' || SkipText(token, 0) != token.size()) {
    error = "not a text: " + token;
    return false;
  }
  out.clear();
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    char c = token[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A character is sure to follow: a backslash just before the last quote would have escaped it
    // and failed the test above.
    char e = token[++i];
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        // Kept as written: a regular expression's \d or \. means what its author meant.
        out += '\\';
        out += e;
        break;
    }
  }
  return true;
}

namespace {
// from_chars takes no '+'; a written +2 is still a number.
std::string_view Unsigned(const std::string& token) {
  std::string_view v = token;
  if (v.size() > 1 && v[0] == '+' && (std::isdigit(static_cast<unsigned char>(v[1])) || v[1] == '.'))
    v.remove_prefix(1);
  return v;
}
}  // namespace

bool ScriptLexer::ParseInteger(const std::string& token, std::int64_t& out) {
  std::string_view v = Unsigned(token);
  if (v.empty()) return false;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // from_chars stops at the first character it cannot use, so 1.5 reads as 1 and is refused for
  // what is left. The 1 is already in out, which therefore counts only when true is returned.
  return ec == std::errc() && end == v.data() + v.size();
}

bool ScriptLexer::ParseNumber(const std::string& token, double& out) {
  std::int64_t i;
  if (ParseInteger(token, i)) {
    out = double(i);
    return true;
  }
  std::string_view v = Unsigned(token);
  // Keeps words such as inf and nan from reading as numbers; -inf gets past this line and is left
  // to the isfinite test.
  if (v.empty() || !(std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-' || v[0] == '.')) return false;
  return ParseDouble(v, out) && std::isfinite(out);
}

bool ScriptLexer::ParseValue(const std::string& token, Value& out, std::string& error) {
  if (token == "true") return out = true, true;
  if (token == "false") return out = false, true;
  if (token == "absent") return out = Absent{}, true;
  if (!token.empty() && token.front() == '"') {
    std::string text;
    if (!ParseText(token, text, error)) return false;
    out = std::move(text);
    return true;
  }
  if (!token.empty() && token.front() == '(') {
    if (token.back() != ')') {
      error = "not a vector: " + token;
      return false;
    }
    std::string inner = token.substr(1, token.size() - 2);
    float xyz[3];
    int n = 0;
    std::size_t from = 0;
    while (true) {
      std::size_t comma = inner.find(',', from);
      std::string part = Trim(inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      double d;
      // The count is tested before the store, so a fourth part never writes past xyz; an empty
      // part, as in (1, 2,), fails in ParseNumber.
      if (n == 3 || !ParseNumber(part, d)) {
        error = "a vector is (x, y, z) with three numbers, got " + token;
        return false;
      }
      xyz[n++] = float(d);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (n != 3) {
      error = "a vector is (x, y, z) with three numbers, got " + token;
      return false;
    }
    out = glm::vec3(xyz[0], xyz[1], xyz[2]);
    return true;
  }
  std::int64_t i;
  // Integers go first so that 3 stays an integer while 3.0 becomes a double; a whole number too
  // large for 64 bits falls through to the double.
  if (ParseInteger(token, i)) return out = i, true;
  double d;
  if (ParseNumber(token, d)) return out = d, true;
  error = "not a value: " + token;
  return false;
}

}  // namespace eng
