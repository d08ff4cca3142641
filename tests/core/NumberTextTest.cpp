// The hand-made number text (the web build's) must match the standard
// library's to_chars/from_chars, which the desktop uses, on the numbers
// scripts and scene files hold.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/NumberText.h"

namespace {

// The reference answer from the standard library. The buffer has room for the longest fixed text
// in the list, the 47 characters of 1e-45; a failed conversion gives "error", which matches no
// number.
std::string StdText(float f, bool fixed) {
  char buf[64];
  auto [end, ec] = fixed ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : "error";
}

TEST(NumberText, ShortestTextMatchesToChars) {
  // Includes the edges of float: negative zero, the largest value, the smallest normal and
  // smallest subnormal ones, and 16777217, which a float can't hold and rounds to 16777216.
  const float values[] = {
      0.f,       -0.f,        1.f,         0.92f,      0.1f,      2.5f,          -3.75f,          100.f,  1e-4f,
      1.5e-4f,   0.00012345f, 123456789.f, 16777217.f, 1e9f,      3.4028235e38f, 1.17549435e-38f, 1e-45f, 0.3f,
      1.f / 3.f, 60.f,        1e7f,        12345.678f, 999999.9f, 8.5e-5f,       2e-10f,          7e20f};
  for (float f : values) {
    EXPECT_EQ(eng::PortableShortestText(f, true), StdText(f, true)) << "fixed " << f;
    EXPECT_EQ(eng::PortableShortestText(f, false), StdText(f, false)) << "shortest " << f;
  }
  EXPECT_EQ(eng::PortableShortestText(std::numeric_limits<float>::infinity(), false), "inf");
  EXPECT_EQ(eng::PortableShortestText(-std::numeric_limits<float>::infinity(), true), "-inf");
}

TEST(NumberText, ParseDoubleTakesWhatFromCharsTakes) {
  const char* texts[] = {"0",     "1.5",   "-2.25",  ".5",     "5.",
                         "1e3",   "1E-3",  "-0",     "0.1",    "123456789012345678901234",
                         "1e308", "1e309", "-1e309", "1e-400", "2.2250738585072014e-308",
                         "+1",    " 1",    "1 ",     "",       "0x10",
                         "1e",    "e5",    "-",      ".",      "1..2",
                         "--1",   "1.5x",  "inf",    "nan",    "infinity",
                         "1p3"};
  for (const char* t : texts) {
    std::string s(t);
    // No text in the list means -7, so a parser that reports success without writing a result is
    // caught.
    double expected = -7, got = -7;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
    // from_chars is content with a valid beginning: it reads 1.5 from "1.5x" and stops at the x.
    // Only a text used up to its end counts as a number here.
    bool stdOk = ec == std::errc() && end == s.data() + s.size();
    bool ok = eng::PortableParseDouble(s, got);
    EXPECT_EQ(ok, stdOk) << '"' << s << '"';
    // NaN is not equal even to itself, so for "nan" only the acceptance is compared.
    if (ok && stdOk && !std::isnan(expected)) {
      EXPECT_EQ(got, expected) << '"' << s << '"';
    }
  }
}

}  // namespace
