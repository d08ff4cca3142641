#include <gtest/gtest.h>

#include "engine/app/ScriptLexer.h"

using namespace eng;

TEST(ScriptLexer, SplitsAtSpacesButKeepsTextsVectorsAndTargetIndexes) {
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {"   # only a comment", {}},
      {"wait 1.5   # trailing", {"wait", "1.5"}},
      {"expect Crate#2.count == 3", {"expect", "Crate#2.count", "==", "3"}},
      {"echo \"a # b\" x", {"echo", "\"a # b\"", "x"}},
      {"set Lamp@\"Main Camera\".transform.position (1, 2.5, -3)",
       {"set", "Lamp@\"Main Camera\".transform.position", "(1, 2.5, -3)"}},
      {"echo \"say \\\"hi\\\"\"", {"echo", "\"say \\\"hi\\\"\""}},
      {"\twait\t2\r", {"wait", "2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tokens;
    std::string error;
    ASSERT_TRUE(ScriptLexer::Tokenize(c.line, tokens, error)) << c.line << ": " << error;
    EXPECT_EQ(tokens, c.tokens) << c.line;
  }
}

TEST(ScriptLexer, UnterminatedTextOrVectorIsAnError) {
  for (const char* line : {"echo \"open", "set X.v (1, 2", "echo \"ends with escape\\\""}) {
    std::vector<std::string> tokens;
    std::string error;
    EXPECT_FALSE(ScriptLexer::Tokenize(line, tokens, error)) << line;
    EXPECT_NE(error.find("unterminated"), std::string::npos) << error;
  }
}

TEST(ScriptLexer, ReadsEveryKindOfValue) {
  struct Case {
    const char* token;
    Value value;
  };
  const Case cases[] = {
      {"42", std::int64_t(42)},
      {"-7", std::int64_t(-7)},
      {"2.5", 2.5},
      {"-0.25", -0.25},
      {"1e3", 1000.0},
      {"+2", std::int64_t(2)},
      {"+0.5", 0.5},
      {"-.5", -0.5},
      {"(+1, 0, -0)", glm::vec3(1.f, 0.f, 0.f)},
      {"true", true},
      {"false", false},
      {"absent", Absent{}},
      {"\"\"", std::string()},
      {"\"a \\\"q\\\" \\\\ b\\nc\"", std::string("a \"q\" \\ b\nc")},
      // Any other backslash stays as written, so a regular expression reads "^\d+$" as meant.
      {"\"^\\d+\\.\\|$\"", std::string("^\\d+\\.\\|$")},
      {"\"bad \\t\"", std::string("bad \\t")},
      {"(1, -2.5, 3)", glm::vec3(1.f, -2.5f, 3.f)},
      {"(0,0,0)", glm::vec3(0.f)},
  };
  for (const Case& c : cases) {
    Value v;
    std::string error;
    ASSERT_TRUE(ScriptLexer::ParseValue(c.token, v, error)) << c.token << ": " << error;
    EXPECT_EQ(v, c.value) << c.token << " read as " << ToDisplay(v);
  }
}

TEST(ScriptLexer, RejectsWhatIsNotAValue) {
  for (const char* token : {"abc", "True", "1.2.3", "12abc", "(1, 2)", "(1, 2, 3, 4)", "(1, x, 3)", "\"a\"b", "nan",
                            "inf", "-", "+", "+-1", "++1"}) {
    Value v;
    std::string error;
    EXPECT_FALSE(ScriptLexer::ParseValue(token, v, error)) << token << " read as " << ToDisplay(v);
    EXPECT_FALSE(error.empty()) << token;
  }
}
