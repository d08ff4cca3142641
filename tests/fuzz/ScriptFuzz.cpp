// Any bytes as a script: the parser and the literal reader answer with an
// error or with commands, never with a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/ScriptLexer.h"
#include "engine/app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<eng::ScriptCommand> commands;
  std::string error;
  if (!eng::ScriptRunner::Parse(text, "fuzz.script", commands, error)) {
    if (error.rfind("fuzz.script:", 0) != 0) __builtin_trap();  // every error names the file and line
    return 0;
  }
  for (const auto& command : commands)
    for (const auto& arg : command.args) {
      eng::Value value;
      std::string why, out;
      double number = 0;
      std::int64_t whole = 0;
      eng::ScriptLexer::ParseValue(arg, value, why);
      eng::ScriptLexer::ParseText(arg, out, why);
      eng::ScriptLexer::ParseNumber(arg, number);
      eng::ScriptLexer::ParseInteger(arg, whole);
    }
  return 0;
}
