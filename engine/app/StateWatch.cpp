#include "engine/app/StateWatch.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <variant>

#include "engine/app/Runtime.h"
#include "engine/app/ScriptLexer.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptWords.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {

namespace {

nlohmann::json ToJson(const Value& v) {
  struct Visitor {
    nlohmann::json operator()(const Absent&) const { return nullptr; }
    nlohmann::json operator()(bool b) const { return b; }
    nlohmann::json operator()(std::int64_t i) const { return i; }
    nlohmann::json operator()(double d) const { return d; }
    nlohmann::json operator()(const std::string& s) const { return s; }
    nlohmann::json operator()(const glm::vec3& p) const { return nlohmann::json::array({p.x, p.y, p.z}); }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace

StateWatch::StateWatch(Runtime& runtime, std::ostream& out) : mRuntime(runtime), mOut(out) {}

bool StateWatch::Add(const std::string& expression, std::string& error) {
  // Checked as far as a script line is before it runs, so a misspelt word fails at the start, not as a null
  // every frame; a path is only known once its scene is loaded.
  auto fail = [&](const std::string& why) {
    error = "--watch '" + expression + "': " + why;
    return false;
  };
  std::vector<std::string> tokens;
  std::string why;
  if (expression.find('\n') != std::string::npos) return fail("one expression, on one line");
  if (!ScriptLexer::Tokenize(expression, tokens, why)) return fail(why);
  if (tokens.empty()) return fail("missing expression");
  if (const ScriptExpression* e = FindScriptExpression(tokens[0])) {
    int n = int(tokens.size()) - 1;
    if (n < e->minArgs || n > e->maxArgs)
      return fail(std::string("usage: ") + e->name + (*e->grammar ? " " : "") + e->grammar);
  } else if (tokens.size() != 1) {
    return fail("unknown expression '" + tokens[0] + "' (burrow --help lists them)");
  } else if (tokens[0][0] == '$') {
    return fail("no variables outside a script");
  }
  mExpressions.push_back({expression, std::move(tokens)});
  return true;
}

void StateWatch::Print() {
  if (mExpressions.empty()) return;
  std::ostringstream quiet;
  ScriptRunner reader(mRuntime, quiet, quiet);
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = mRuntime.world().time().frameCount;
  for (const auto& e : mExpressions) {
    Value v;
    std::string error;
    line[e.text] = reader.Evaluate(e.tokens, v, error) ? ToJson(v) : nlohmann::json(nullptr);
  }
  // Non-finite numbers and broken UTF-8 must not end the run that is being watched.
  mOut << "watch " << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace eng
