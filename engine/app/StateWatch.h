#pragma once
// --watch: chosen script expressions, read after every frame and printed as
// one line, for a program that plays the game from outside through real
// input and waits on what the game is doing instead of on the clock.
//
//   watch {"frame":120,"time":1.93,"scene.name":"gathering","Pick.enabled":null}
//
// Keys are the expressions as given; a value is a number, true/false, a text,
// [x, y, z] for a vector, or null when it is absent or cannot be read this
// frame (a path into a scene that is not loaded).

#include <iosfwd>
#include <string>
#include <vector>

namespace eng {

class Runtime;

class StateWatch {
 public:
  StateWatch(Runtime& runtime, std::ostream& out);

  /// Adds an expression, written as after `let NAME`; false with a one-line
  /// `error` naming it when it is not one.
  bool Add(const std::string& expression, std::string& error);
  bool Empty() const { return mExpressions.empty(); }
  /// Prints this frame's line (nothing without expressions).
  void Print();

 private:
  struct Expression {
    std::string text;
    std::vector<std::string> tokens;
  };
  Runtime& mRuntime;
  std::ostream& mOut;
  std::vector<Expression> mExpressions;
};

}  // namespace eng
