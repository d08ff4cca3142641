#pragma once
// Plays a script against a Runtime: one command a line, '#' starts a comment.
// The words and expressions are listed in ScriptWords.h (and `burrow --help`).
//
// Exit codes: 0 the script ran to its end with every expect holding; 1 some
// expect failed (each prints "FILE:LINE: expected EXPR OP VALUE, got ACTUAL"
// and the script goes on, so one run shows every failure); 2 a script error
// ("FILE:LINE: message"), which stops the run at once. The whole script is
// read and checked before its first command runs.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace eng {

class Runtime;
struct SceneKey;

/// One line of a script, split into words.
struct ScriptCommand {
  int line = 0;
  std::string word;
  std::vector<std::string> args;
};

class ScriptRunner {
 public:
  ScriptRunner(Runtime& runtime, std::ostream& out, std::ostream& err);

  /// Reads and plays the script file; 2 with a one-line error when it cannot be read.
  int RunFile(const std::string& path);
  /// Plays script text; `file` names it in messages.
  int Run(const std::string& text, const std::string& file);
  /// Splits and checks the text; false with "FILE:LINE: message" in `error`.
  static bool Parse(const std::string& text, const std::string& file, std::vector<ScriptCommand>& commands,
                    std::string& error);

  /// Whether the scene `key` names is now the active one; false with a
  /// one-line `error` otherwise. Checks the result, not the log, so a load
  /// that failed under --log-level off is caught too.
  static bool SceneArrived(Runtime& runtime, const SceneKey& key, std::string& error);

  // --- what the words use ---
  Runtime& runtime() { return mRuntime; }
  std::ostream& out() { return mOut; }
  /// A VALUE token: a literal or $NAME.
  bool ReadValue(const std::string& token, Value& value, std::string& error) const;
  /// An EXPR: an expression word with its arguments, $NAME, a written value, or a PATH.
  /// `angles`, when given, says whether the value is Euler angles (a rotation's PATH).
  bool Evaluate(const std::vector<std::string>& tokens, Value& value, std::string& error, bool* angles = nullptr);
  /// A text argument: "text", $NAME holding a text, or a bare word.
  bool ReadName(const std::string& token, std::string& name, std::string& error) const;
  /// A number argument (literal or $NAME).
  bool ReadNumber(const std::string& token, double& number, std::string& error) const;
  void Let(const std::string& name, Value value) { mVariables[name] = std::move(value); }
  /// Runs whole frames; false when the window closed meanwhile.
  bool Frames(std::int64_t count);
  /// Runs whole frames until `seconds` of game time have passed.
  bool Wait(double seconds);
  /// Records a failed expect and prints its line.
  void ExpectFailed(const std::string& message);
  int Failures() const { return mFailures; }

 private:
  bool FrameOnce();

  Runtime& mRuntime;
  std::ostream& mOut;
  std::ostream& mErr;
  std::string mFile;
  int mLine = 0;
  int mFailures = 0;
  bool mClosed = false;
  std::map<std::string, Value> mVariables;
};

}  // namespace eng
