/*
 * Pins down how a float becomes text and how the countdown label shortens it. Format writes up to
 * seven significant digits with the culture's decimal separator and minus sign; TimerText cuts
 * that text at a comma. A culture that writes a dot thus keeps its fraction, while one that writes
 * a comma shows only what stands before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/gathering/GameCanvas.h"
#include "game/gathering/GeneralNumberFormat.h"

namespace {

struct FormatCase {
  float value;
  const char* dot;    // en-US
  const char* comma;  // ru-RU
  const char* timer;  // the countdown label in ru-RU
};

TEST(GeneralNumberFormat, SevenSignificantDigitsInTheCulturesSeparator) {
  const float inf = std::numeric_limits<float>::infinity();
  // Plain notation holds from 0.0001 up to 9999999, and an exponent is used outside that range.
  // The cut works on text, not on the value: "1,234568E+08" becomes "1", whereas "1E+07" has no
  // comma and stays whole. For the same reason -1/60 shows as "-0", while a true negative zero
  // formats as "0".
  const FormatCase cases[] = {
      {60.f, "60", "60", "60"},
      {59.98333f, "59.98333", "59,98333", "59"},
      {58.5f, "58.5", "58,5", "58"},
      {1.f / 60.f, "0.01666667", "0,01666667", "0"},
      {-1.f / 60.f, "-0.01666667", "-0,01666667", "-0"},
      {-0.75f, "-0.75", "-0,75", "-0"},
      {-1.25f, "-1.25", "-1,25", "-1"},
      {-2.999f, "-2.999", "-2,999", "-2"},
      {0.f, "0", "0", "0"},
      {-0.f, "0", "0", "0"},
      {0.1f, "0.1", "0,1", "0"},
      {100.f / 3.f, "33.33333", "33,33333", "33"},
      {9999999.f, "9999999", "9999999", "9999999"},
      {9999999.5f, "1E+07", "1E+07", "1E+07"},  // rounds up to ten million
      {1e7f, "1E+07", "1E+07", "1E+07"},
      {123456789.f, "1.234568E+08", "1,234568E+08", "1"},
      {0.0001f, "0.0001", "0,0001", "0"},
      {0.00001f, "1E-05", "1E-05", "1E-05"},
      {-0.000012345f, "-1.2345E-05", "-1,2345E-05", "-1"},
      {1234.5678f, "1234.568", "1234,568", "1234"},
      // Exact ties at the 8th digit round away from zero, not to even; whole
      // 1/64 s frames land on them.
      {58.015625f, "58.01563", "58,01563", "58"},
      {59.953125f, "59.95313", "59,95313", "59"},
      {-59.953125f, "-59.95313", "-59,95313", "-59"},
      {1.0078125f, "1.007813", "1,007813", "1"},
      {1234568.5f, "1234569", "1234569", "1234569"},
      {1.9999996f, "2", "2", "2"},  // the carry runs through every 9
      {0.19999998f, "0.2", "0,2", "0"},
      {std::nanf(""), "NaN", "NaN", "NaN"},
      {inf, "Infinity", "Infinity", "Infinity"},
      {-inf, "-Infinity", "-Infinity", "-Infinity"},
  };
  const eng::Culture dot = eng::Culture::FromName("en-US");
  const eng::Culture comma = eng::Culture::FromName("ru-RU");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dot);
    EXPECT_EQ(game::GeneralNumberFormat::Format(c.value, dot), c.dot);
    EXPECT_EQ(game::GeneralNumberFormat::Format(c.value, comma), c.comma);
    // With a dot as separator there is no comma to cut at, so the label equals the full text.
    EXPECT_EQ(game::GameCanvas::TimerText(c.value, dot), c.dot);
    EXPECT_EQ(game::GameCanvas::TimerText(c.value, comma), c.timer);
  }
}

TEST(GeneralNumberFormat, TheCulturesMinusSignIsUsed) {
  eng::Culture c = eng::Culture::FromName("sv-SE");
  // A sign unlike the ASCII hyphen shows that it is used both before the number and inside the
  // exponent.
  c.minusSign = "\u2212";
  EXPECT_EQ(game::GeneralNumberFormat::Format(-1.5f, c), "\u22121,5");
  EXPECT_EQ(game::GeneralNumberFormat::Format(2e-6f, c), "2E\u221206");
}

TEST(GeneralNumberFormat, ACommaInTheFirstPlaceIsNotCut) {
  // Only a "," after the first character cuts; a culture whose minus sign is "," keeps it.
  eng::Culture c = eng::Culture::FromName("de-DE");
  // The full text is ",1,5". The search skips the sign at the start, finds the second comma and
  // leaves ",1".
  c.minusSign = ",";
  EXPECT_EQ(game::GameCanvas::TimerText(-1.5f, c), ",1");
}

}  // namespace
