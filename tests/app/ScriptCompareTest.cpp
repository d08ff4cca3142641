#include <gtest/gtest.h>

#include <tuple>

#include "engine/app/ScriptCompare.h"

using namespace eng;

TEST(ScriptCompare, NumbersVectorsTextsAndAbsent) {
  struct Case {
    Value actual;
    const char* op;
    Value expected;
    bool holds;
  };
  const Case cases[] = {
      {std::int64_t(3), "==", 3.0, true},
      {3.00001, "==", std::int64_t(3), true},  // within the tolerance
      {3.001, "==", std::int64_t(3), false},
      {100000.05, "==", 100000.0, true},  // relative tolerance for large numbers
      {std::int64_t(9007199254740993), "==", std::int64_t(9007199254740992), false},  // integers stay exact
      {2.99999, "<", std::int64_t(3), false},                                         // nearly equal is not less
      {2.99999, "<=", std::int64_t(3), true},
      {std::int64_t(2), "<", std::int64_t(3), true},
      {std::int64_t(4), ">", 3.5, true},
      {std::int64_t(3), ">=", std::int64_t(3), true},
      {std::int64_t(3), "!=", std::int64_t(4), true},
      {glm::vec3(1.f, 2.f, 3.00001f), "==", glm::vec3(1.f, 2.f, 3.f), true},
      {glm::vec3(1.f, 2.f, 3.1f), "==", glm::vec3(1.f, 2.f, 3.f), false},
      {glm::vec3(1.f, 2.f, 3.1f), "!=", glm::vec3(1.f, 2.f, 3.f), true},
      {std::string("tins"), "==", std::string("tins"), true},
      {std::string("Tins"), "==", std::string("tins"), false},
      {std::string("Day 12 left"), "~", std::string("Day [0-9]+"), true},
      {std::string("Day 12 left"), "~", std::string("^[0-9]+$"), false},
      {std::int64_t(12), "~", std::string("12"), false},  // a number is not a text
      {std::string("3"), "==", std::int64_t(3), false},
      {std::string("3"), "<", std::int64_t(4), false},  // wrong kind fails the expect
      {Absent{}, "==", Absent{}, true},
      {Absent{}, "==", std::int64_t(0), false},
      {std::int64_t(0), "!=", Absent{}, true},
      {true, "==", true, true},
      {true, "==", std::int64_t(1), false},  // flags and numbers are kept apart
  };
  for (const Case& c : cases) {
    CompareOp op;
    ASSERT_TRUE(ScriptCompare::ParseOp(c.op, op)) << c.op;
    bool holds = !c.holds;
    std::string error;
    ASSERT_TRUE(ScriptCompare::Compare(c.actual, op, c.expected, holds, error)) << error;
    EXPECT_EQ(holds, c.holds) << ToDisplay(c.actual) << " " << c.op << " " << ToDisplay(c.expected);
  }
}

TEST(ScriptCompare, OperatorsThatDoNotFitTheWrittenValueAreScriptErrors) {
  struct Case {
    const char* op;
    Value expected;
  };
  const Case cases[] = {
      {"<", std::string("abc")}, {">=", glm::vec3(0.f)},          {"<=", Absent{}},
      {"~", std::int64_t(3)},    {"~", std::string("(unclosed")},
  };
  for (const Case& c : cases) {
    CompareOp op;
    ASSERT_TRUE(ScriptCompare::ParseOp(c.op, op));
    bool holds;
    std::string error;
    EXPECT_FALSE(ScriptCompare::Compare(std::string("x"), op, c.expected, holds, error)) << c.op;
    EXPECT_FALSE(error.empty());
  }
  CompareOp op;
  for (const char* bad : {"=", "=>", "<>", "~~", ""}) EXPECT_FALSE(ScriptCompare::ParseOp(bad, op)) << bad;
}

// The "got ACTUAL" of a failed expect: a float field reads as written in the scene.
TEST(ScriptCompare, ActualValuesReadAsWritten) {
  const std::pair<Value, const char*> cases[] = {
      {double(0.92f), "0.92"},
      {glm::vec3(5.25f, 0.92f, -2.5f), "(5.25, 0.92, -2.5)"},
      {double(1000000.f), "1000000"},
      {double(0.00001f), "1e-05"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333"},
      {std::int64_t(-7), "-7"},
      {std::string("Day: 1"), "\"Day: 1\""},
  };
  for (auto& [value, text] : cases) EXPECT_EQ(ToDisplay(value), text);
}

TEST(ScriptCompare, WrittenAnglesTurnToTheNearestOfTheActualOnes) {
  const std::tuple<Value, Value, Value> cases[] = {
      {-90.0, 270.0, 270.0},
      {std::int64_t(450), 90.0, 90.0},
      {179.0, -179.0, -181.0},  // the same turn, not the one two degrees past it
      {glm::vec3(10.f, -90.f, 0.f), glm::vec3(10.f, 270.f, 359.99f), glm::vec3(10.f, 270.f, 360.f)},
      {std::string("x"), 90.0, std::string("x")},  // not an angle: left as written
  };
  for (auto& [written, actual, turned] : cases) {
    Value v = ScriptCompare::NearestTurn(written, actual);
    bool holds = false;
    std::string error;
    ASSERT_TRUE(ScriptCompare::Compare(v, CompareOp::Equal, turned, holds, error));
    EXPECT_TRUE(holds) << ToDisplay(written) << " near " << ToDisplay(actual) << " read " << ToDisplay(v);
  }
}
