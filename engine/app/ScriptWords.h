#pragma once
// The script language's table of words and expressions: name, argument
// grammar, one-line help and what it does. The table is the language; the
// runner only splits lines and looks words up here, and `burrow --help`
// prints it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/ScriptRunner.h"
#include "engine/core/Value.h"

namespace eng {

struct ScriptWord {
  const char* name;
  int minArgs;
  int maxArgs;  // -1: any number
  const char* grammar;
  const char* help;
  bool (*run)(ScriptRunner& runner, const ScriptCommand& command, std::string& error);
};

struct ScriptExpression {
  const char* name;
  int minArgs;
  int maxArgs;
  const char* grammar;
  const char* help;
  bool (*eval)(ScriptRunner& runner, const std::vector<std::string>& args, Value& out, std::string& error);
};

const std::vector<ScriptWord>& ScriptWords();
const ScriptWord* FindScriptWord(std::string_view name);
const std::vector<ScriptExpression>& ScriptExpressions();
const ScriptExpression* FindScriptExpression(std::string_view name);
/// The help text of the language: every word and expression, one line each.
std::string ScriptHelp();

}  // namespace eng
