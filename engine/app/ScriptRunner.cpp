/*
 * Plays a script against the engine runtime. Run parses the whole text into commands, checking
 * words and argument counts against the word table, and only then calls each word's function in
 * order. Those functions call back into the runner to read values, evaluate expressions and
 * advance frames. Variables, the current line, the failure count and the closed flag are the state
 * shared between commands. A closed window ends the run after the current word, while a failed
 * expect only adds to the count.
 */
#include "engine/app/ScriptRunner.h"

#include <ostream>
#include <sstream>

#include "engine/app/Runtime.h"
#include "engine/app/ScriptLexer.h"
#include "engine/app/ScriptPath.h"
#include "engine/app/ScriptWords.h"
#include "engine/core/WholeFile.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneFile.h"

namespace eng {

namespace {
// A wait ends at the first frame whose clock reaches the mark; summed frame
// times drift by a few ulps, which must not cost an extra frame.
constexpr double kClockSlack = 1e-9;
}  // namespace

ScriptRunner::ScriptRunner(Runtime& runtime, std::ostream& out, std::ostream& err)
    : mRuntime(runtime), mOut(out), mErr(err) {}

int ScriptRunner::RunFile(const std::string& path) {
  std::string text;
  if (!WholeFile::Read(path, text)) {
    mErr << path << ": cannot read the script\n";
    return 2;
  }
  return Run(text, path);
}

bool ScriptRunner::Parse(const std::string& text, const std::string& file, std::vector<ScriptCommand>& commands,
                         std::string& error) {
  // An editor's byte-order mark is not part of the first word.
  std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> tokens;
    std::string why;
    // Returning false from the lambda lets a check report and leave in one statement. number is
    // captured by reference, so the message carries the current line.
    auto fail = [&](const std::string& message) {
      error = file + ":" + std::to_string(number) + ": " + message;
      return false;
    };
    if (!ScriptLexer::Tokenize(line, tokens, why)) return fail(why);
    if (tokens.empty()) continue;
    const ScriptWord* word = FindScriptWord(tokens[0]);
    if (!word) return fail("unknown word '" + tokens[0] + "' (burrow --help lists the words)");
    // The word itself is not counted. A negative maxArgs means no upper limit, so "let a pref b"
    // has n = 3 and passes with a minimum of 2.
    int n = int(tokens.size()) - 1;
    if (n < word->minArgs || (word->maxArgs >= 0 && n > word->maxArgs))
      return fail(std::string("usage: ") + word->name + (*word->grammar ? " " : "") + word->grammar);
    ScriptCommand c;
    c.line = number;
    c.word = tokens[0];
    c.args.assign(tokens.begin() + 1, tokens.end());
    commands.push_back(std::move(c));
  }
  return true;
}

int ScriptRunner::Run(const std::string& text, const std::string& file) {
  mFile = file;
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!Parse(text, file, commands, error)) {
    mErr << error << "\n";
    return 2;
  }
  for (const ScriptCommand& c : commands) {
    mLine = c.line;
    // Not null here, because Parse has already found the same word.
    const ScriptWord* word = FindScriptWord(c.word);
    error.clear();
    if (!word->run(*this, c, error)) {
      mErr << mFile << ":" << mLine << ": " << error << "\n";
      return 2;
    }
    mOut.flush();
    if (mClosed) break;  // the player closed the window: the run ends here
  }
  return mFailures > 0 ? 1 : 0;
}

void ScriptRunner::ExpectFailed(const std::string& message) {
  ++mFailures;
  mErr << mFile << ":" << mLine << ": " << message << "\n";
}

// A variable gives the value it was set to, and anything else must be a literal. Paths are not
// followed here, so the right side of an expect cannot be one.
bool ScriptRunner::ReadValue(const std::string& token, Value& value, std::string& error) const {
  if (!token.empty() && token[0] == '$') {
    auto it = mVariables.find(token.substr(1));
    if (it == mVariables.end()) {
      error = "no variable " + token + " (set one with let)";
      return false;
    }
    value = it->second;
    return true;
  }
  return ScriptLexer::ParseValue(token, value, error);
}

// A bare word is taken as it stands, even if it looks like a number. With a leading quote or $ it
// goes through ReadValue and must turn out to be text.
bool ScriptRunner::ReadName(const std::string& token, std::string& name, std::string& error) const {
  if (!token.empty() && (token[0] == '"' || token[0] == '$')) {
    Value v;
    if (!ReadValue(token, v, error)) return false;
    if (auto* s = std::get_if<std::string>(&v)) return name = *s, true;
    error = "expected a text, got " + ToDisplay(v);
    return false;
  }
  name = token;
  return true;
}

bool ScriptRunner::ReadNumber(const std::string& token, double& number, std::string& error) const {
  Value v;
  if (!ReadValue(token, v, error)) return false;
  if (std::holds_alternative<bool>(v) || !AsNumber(v, number)) {
    error = "expected a number, got " + ToDisplay(v);
    return false;
  }
  return true;
}

// The order is expression word, variable, literal, path. Only a path writes *angles, so the caller
// has to initialise it.
bool ScriptRunner::Evaluate(const std::vector<std::string>& tokens, Value& value, std::string& error, bool* angles) {
  if (tokens.empty()) {
    error = "missing expression";
    return false;
  }
  if (const ScriptExpression* e = FindScriptExpression(tokens[0])) {
    int n = int(tokens.size()) - 1;
    if (n < e->minArgs || n > e->maxArgs) {
      error = std::string("usage: ") + e->name + (*e->grammar ? " " : "") + e->grammar;
      return false;
    }
    return e->eval(*this, std::vector<std::string>(tokens.begin() + 1, tokens.end()), value, error);
  }
  if (tokens.size() != 1) {
    error = "unknown expression '" + tokens[0] + "'";
    return false;
  }
  if (tokens[0][0] == '$') return ReadValue(tokens[0], value, error);
  // A literal stands for itself (`let limit 4`); no component type reads as one.
  std::string notLiteral;
  // notLiteral is dropped because the token may still be a path, and then the path's error is the
  // one worth showing.
  if (ScriptLexer::ParseValue(tokens[0], value, notLiteral)) return true;
  ScriptNode node;
  if (!ScriptPath::Resolve(mRuntime.world(), tokens[0], node, error) || !ScriptPath::Get(node, value, error))
    return false;
  if (angles) *angles = node.angles;
  return true;
}

// Call it after the pending loads have been applied, as WordLoad does. A recorded load error
// counts as failure even while a scene is active, since the old scene may still be there.
bool ScriptRunner::SceneArrived(Runtime& runtime, const SceneKey& key, std::string& error) {
  const std::string& why = runtime.world().LastLoadError();
  if (why.empty() && runtime.world().ActiveScene()) return true;
  error = why.empty() ? "scene " + key.Describe() + " did not load" : why;
  return false;
}

// The window is checked before the frame, so no frame runs once it has closed. Without a window
// the frames simply go on.
bool ScriptRunner::FrameOnce() {
  if (Window* w = mRuntime.window(); w && (!w->IsOpen() || w->QuitRequested())) {
    mClosed = true;
    return false;
  }
  mRuntime.Frame();
  return true;
}

bool ScriptRunner::Frames(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i)
    if (!FrameOnce()) return false;
  return true;
}

// The end is fixed once at the start. With frames of 0.1 s from time 0, a wait of 0.25 runs three
// frames and ends at 0.3; a wait of 0 runs none.
bool ScriptRunner::Wait(double seconds) {
  double until = mRuntime.world().time().time + seconds;
  while (mRuntime.world().time().time + kClockSlack < until)
    if (!FrameOnce()) return false;
  return true;
}

}  // namespace eng
