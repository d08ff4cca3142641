/*
 * Answers the page's questions as text: the value of a script expression, or the rectangle of a UI
 * object. Both functions keep their answer in one shared string and return a pointer into it, so a
 * caller must copy one answer before asking for another.
 */
#include "engine/app/PageBridge.h"

#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/app/ScriptLexer.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace {
std::string gAnswer;
}

extern "C" const char* burrow_query(const char* expression) {
  eng::Runtime* runtime = eng::Runtime::Current();
  std::vector<std::string> tokens;
  std::string error;
  eng::Value value;
  if (!runtime) {
    error = "the game is not running";
  } else if (eng::ScriptLexer::Tokenize(expression ? expression : "", tokens, error)) {
    // Both of the runner's output streams lead to this local buffer, which is dropped afterwards.
    std::ostringstream quiet;
    eng::ScriptRunner runner(*runtime, quiet, quiet);
    if (runner.Evaluate(tokens, value, error)) return (gAnswer = eng::ToDisplay(value)).c_str();
  }
  // Reached when no game runs, when tokenizing fails and when evaluation fails.
  return (gAnswer = "error: " + error).c_str();
}

extern "C" const char* burrow_rect(const char* path) {
  gAnswer.clear();
  eng::Runtime* runtime = eng::Runtime::Current();
  if (!runtime || !path) return gAnswer.c_str();
  eng::GameObject* o = runtime->world().FindObject(path);
  if (!o || !o->activeInHierarchy()) return gAnswer.c_str();
  eng::Rect r = runtime->ui().PixelRect(*o);
  std::ostringstream out;
  out << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h;
  return (gAnswer = out.str()).c_str();
}
