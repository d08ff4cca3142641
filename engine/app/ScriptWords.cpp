/*
 * Implements the words and expressions of the script language and the tables that describe them.
 * The runner finds a word by name, checks its argument count against the table and calls its
 * function, which reads its arguments through the runner and acts on the world, input, UI, ads or
 * store. Expressions work the same way but give back a Value, with Absent where there is nothing
 * to report. A function returns false only for a script error, which ends the run; an expect that
 * does not hold is recorded and returns true. The help text is built from the same tables.
 */
#include "engine/app/ScriptWords.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "engine/app/Runtime.h"
#include "engine/app/ScriptCompare.h"
#include "engine/app/ScriptLexer.h"
#include "engine/app/ScriptPath.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// [SECTION] helpers
// [SECTION] words
// [SECTION] expressions
// [SECTION] tables and help

namespace eng {

namespace {

// ---- [SECTION] helpers ------------------------------------------------------

using Args = std::vector<std::string>;

// Only a value held as an integer passes; one held as a double is refused even when it is whole.
bool ReadCount(ScriptRunner& r, const std::string& token, std::int64_t& n, std::string& error) {
  Value v;
  if (!r.ReadValue(token, v, error)) return false;
  if (auto* i = std::get_if<std::int64_t>(&v); i && *i >= 0) return n = *i, true;
  error = "expected a whole number 0 or more, got " + ToDisplay(v);
  return false;
}

// Whole and fractional numbers are both accepted, and so is 0. The message quotes the token, so a
// variable appears by its name.
bool ReadSeconds(ScriptRunner& r, const std::string& token, double& s, std::string& error) {
  if (!r.ReadNumber(token, s, error)) return false;
  if (s < 0) {
    error = "expected seconds 0 or more, got " + token;
    return false;
  }
  return true;
}

// Negative numbers pass, because only Pick knows the size of the list they refer to.
bool ReadIndex(ScriptRunner& r, const std::string& token, std::int64_t& n, std::string& error) {
  Value v;
  if (!r.ReadValue(token, v, error)) return false;
  if (auto* i = std::get_if<std::int64_t>(&v)) return n = *i, true;
  error = "expected an index (0 first, -1 the last), got " + ToDisplay(v);
  return false;
}

/// The Nth of `size` items, -1 the last; false when out of range.
bool Pick(std::int64_t n, std::size_t size, std::size_t& at) {
  // The size is added once to a negative index: with 5 items, -1 gives 4 and -5 gives 0, while -6
  // becomes -1 and fails. An empty list fails for every n.
  if (n < 0) n += std::int64_t(size);
  if (n < 0 || n >= std::int64_t(size)) return false;
  at = std::size_t(n);
  return true;
}

// A quoted text or a variable is the key itself. Other tokens are evaluated, so a component field
// that holds the key can be named instead of repeating its text in the script.
bool ReadPrefKey(ScriptRunner& r, const std::string& token, std::string& key, std::string& error) {
  if (!token.empty() && (token[0] == '"' || token[0] == '$')) return r.ReadName(token, key, error);
  // A PATH whose value is the key's text.
  Value v;
  if (!r.Evaluate({token}, v, error)) {
    // A token without path characters may be a key whose quotes were left out, so the message
    // offers the quoted form. Otherwise the path's own error stands.
    if (token.find_first_of(".@#[") == std::string::npos)
      error = "a store key is a \"text\" (\"" + token + "\") or a PATH whose value is text: " + error;
    return false;
  }
  if (auto* s = std::get_if<std::string>(&v)) return key = *s, true;
  error = "a store key is a text, got " + ToDisplay(v) + " from " + token;
  return false;
}

// Joins the tokens from index from up to, but not including, to.
std::string Join(const Args& tokens, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) s += (i > from ? " " : "") + tokens[i];
  return s;
}

// Prints the object and then its live children, each level two spaces further in. Inactive objects
// are listed and marked, not skipped.
void DumpObject(std::ostream& out, GameObject& o, int depth) {
  out << std::string(std::size_t(depth) * 2, ' ') << o.name << (o.activeSelf() ? "" : " (inactive)") << " [";
  bool first = true;
  for (auto& c : o.components()) {
    // The Transform is left out of the list, and first changes only for a printed component, so a
    // skipped one leaves no stray comma.
    if (!c->IsAlive() || dynamic_cast<Transform*>(c.get())) continue;
    out << (first ? "" : ", ") << c->TypeName() << (c->IsEnabled() ? "" : " (disabled)");
    first = false;
  }
  out << "]\n";
  for (Transform* child : o.transform().children())
    if (child->gameObject().IsAlive()) DumpObject(out, child->gameObject(), depth + 1);
}

// ---- [SECTION] words --------------------------------------------------------

bool WordWait(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  double s;
  if (!ReadSeconds(r, c.args[0], s, error)) return false;
  // The result can be ignored: when the window closes, the runner sets its own flag and stops
  // after this word. WordFrames relies on the same.
  r.Wait(s);
  return true;
}

bool WordFrames(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::int64_t n;
  if (!ReadCount(r, c.args[0], n, error)) return false;
  r.Frames(n);
  return true;
}

// The text before the last dot is resolved as a path and the text after it is the method, so
// Door.slots[0].Open calls Open on the component that the first slot refers to. Then the overload
// is chosen, the argument is checked against it, and the call is made.
bool WordCall(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  const std::string& path = c.args[0];
  auto dot = path.rfind('.');
  std::string target, rest;
  ScriptPath::Split(path, target, rest);
  // Split shows whether anything follows the target outside quotes. For Door@"a.b" rest is empty,
  // so the dot inside the name is not taken as the start of a method.
  if (rest.empty() || dot == std::string::npos) {
    error = "usage: call TARGET.Method [VALUE]";
    return false;
  }
  std::string method = path.substr(dot + 1);
  ScriptNode node;
  if (!ScriptPath::Resolve(r.runtime().world(), path.substr(0, dot), node, error)) return false;
  if (node.kind == ScriptNode::Kind::Field) {
    // A component reference field: call on its target.
    Object* o = node.fieldType->Target(node.field);
    // dynamic_cast gives null both for an empty reference and for a target that is not a
    // component; o tells the two apart in the message.
    auto* comp = dynamic_cast<Component*>(o);
    if (!comp) {
      error = node.text + (o ? " is not a component" : " is an empty reference");
      return false;
    }
    if (!ScriptPath::ComponentNode(*comp, node.text, node, error)) return false;
  }
  if (node.kind != ScriptNode::Kind::Component) {
    error = node.text + " is not a component";
    return false;
  }
  // Without an argument arg keeps its default value, so the choice below looks at the argument
  // count before it looks at arg.
  Value arg;
  if (c.args.size() > 1 && !r.ReadValue(c.args[1], arg, error)) return false;
  // Overloads: the form that takes the value given, else the first of that name.
  const MethodInfo* m = nullptr;
  if (c.args.size() == 1)
    m = node.type->Method(method, ArgKind::None);
  else if (std::holds_alternative<std::string>(arg))
    m = node.type->Method(method, ArgKind::Text);
  else if (std::holds_alternative<std::int64_t>(arg))
    m = node.type->Method(method, ArgKind::Int);
  // An integer comes here only when there is no Int form, while a double starts here. So 3 prefers
  // Int over Float, and 3.5 never looks for Int.
  if (!m && (std::holds_alternative<std::int64_t>(arg) || std::holds_alternative<double>(arg)))
    m = node.type->Method(method, ArgKind::Float);
  // Falls back to whatever has that name, so that a wrong argument is answered with what the
  // method takes and not with a claim that it does not exist.
  if (!m) m = node.type->Method(method);
  if (!m) {
    error = node.type->name + " has no callable method '" + method + "'";
    return false;
  }
  // The fallback above may have chosen a form that does not suit the argument, so it is checked
  // once more. An integer suits Int and Float, a double only Float.
  bool fits = false;
  switch (m->arg) {
    case ArgKind::None:
      fits = c.args.size() == 1;
      break;
    case ArgKind::Int:
      fits = std::holds_alternative<std::int64_t>(arg);
      break;
    case ArgKind::Float:
      fits = std::holds_alternative<std::int64_t>(arg) || std::holds_alternative<double>(arg);
      break;
    case ArgKind::Text:
      fits = std::holds_alternative<std::string>(arg);
      break;
  }
  if (!fits) {
    error = node.type->name + "." + method + " takes " + ArgKindName(m->arg) +
            (c.args.size() > 1 ? ", got " + ToDisplay(arg) : std::string());
    return false;
  }
  if (m->arg == ArgKind::Int) {
    auto i = std::get<std::int64_t>(arg);
    // The argument is held in 64 bits but an Int method takes 32, so 2147483648, one above the
    // limit, is refused. A Float method given an integer skips this check.
    if (i < INT32_MIN || i > INT32_MAX) {
      error = node.type->name + "." + method + " takes a 32-bit integer, got " + ToDisplay(arg);
      return false;
    }
  }
  // As a button would: a fault in the method is logged and the game goes on.
  Component* callee = node.component;
  // Methods need the pointer that the type derives from its Component, the same conversion Member
  // uses for fields.
  void* self = node.type->fromComponent(callee);
  // The word succeeds whatever happens inside the method; a script that cares has to check the
  // effect with an expect.
  r.runtime().world().Guard(*callee, m->name.c_str(), [&] { m->invoke(self, arg); });
  return true;
}

// The table allows two or three arguments to cover both forms, so each form checks its exact count
// here. A first argument of pref selects the store and is never taken as a path.
bool WordSet(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  if (c.args[0] == "pref") {
    if (c.args.size() != 3) {
      error = "usage: set pref KEY VALUE";
      return false;
    }
    std::string key;
    if (!ReadPrefKey(r, c.args[1], key, error)) return false;
    Value v;
    if (!r.ReadValue(c.args[2], v, error)) return false;
    auto* i = std::get_if<std::int64_t>(&v);
    // i is null for anything but an integer, so the null test has to come before the range test.
    // true and 3.5 are refused as well as 2147483648.
    if (!i || *i < INT32_MIN || *i > INT32_MAX) {
      error = "the store keeps 32-bit integers, got " + ToDisplay(v);
      return false;
    }
    r.runtime().prefs().SetInt(key, int(*i));
    return true;
  }
  if (c.args.size() != 2) {
    error = "usage: set PATH VALUE";
    return false;
  }
  Value v;
  ScriptNode node;
  // The steps stop at the first failure. The path is resolved just before the write, so the node's
  // pointers are fresh when Set uses them.
  return r.ReadValue(c.args[1], v, error) && ScriptPath::Resolve(r.runtime().world(), c.args[0], node, error) &&
         ScriptPath::Set(node, v, error);
}

bool WordPlace(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  // The table checks only the number of arguments, so the fixed word in the middle is checked
  // here.
  if (c.args[1] != "ahead") {
    error = "usage: place TARGET ahead TARGET2 DISTANCE";
    return false;
  }
  Component* moved = nullptr;
  Component* anchor = nullptr;
  double distance;
  World& world = r.runtime().world();
  // Both targets and the distance are read before anything moves, so an error leaves the scene as
  // it was.
  if (!ScriptPath::FindTarget(world, c.args[0], moved, error) ||
      !ScriptPath::FindTarget(world, c.args[2], anchor, error) || !r.ReadNumber(c.args[3], distance, error))
    return false;
  Transform& from = anchor->transform();
  // With the anchor at (0, 1, 0) facing (0, 0, 1), a distance of 5 gives (0, 1, 5). A negative
  // distance lands behind the anchor.
  glm::vec3 to = from.position() + from.forward() * float(distance);
  moved->transform().SetPosition(to);
  // At rest where it lands.
  for (Rigidbody* body : moved->gameObject().GetComponents<Rigidbody>()) body->SetVelocity(glm::vec3(0.f));
  return true;
}

// An unquoted integer is a build index and any other bare word is a name. A quoted text or a
// variable goes by the type of its value, so "3" in quotes is a scene named 3.
bool WordLoad(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  Value v;
  SceneKey key;
  const std::string& token = c.args[0];
  std::int64_t index;
  // A bare word is a name even when it starts with a digit, as "3_Shooter" does.
  if (ScriptLexer::ParseInteger(token, index)) {
    if (index < INT32_MIN || index > INT32_MAX) {
      error = "no scene with build index " + token;
      return false;
    }
    key = SceneKey::Index(int(index));
  } else if (token[0] == '"' || token[0] == '$') {
    if (!r.ReadValue(token, v, error)) return false;
    if (auto* i = std::get_if<std::int64_t>(&v))
      key = SceneKey::Index(int(*i));
    else if (auto* s = std::get_if<std::string>(&v))
      key = SceneKey::Name(*s);
    else {
      error = "a scene is a build index or a name, got " + ToDisplay(v);
      return false;
    }
  } else {
    key = SceneKey::Name(token);
  }
  World& world = r.runtime().world();
  if (!world.LoadScene(key, false)) {
    error = "cannot load scene " + key.Describe();
    return false;
  }
  // Applies the load within this word, so the next command already sees the new scene and
  // SceneArrived judges the result and not a request still waiting.
  world.ApplyPendingLoads();
  // A listed scene whose file fails to build leaves the old one in place: an error on this line.
  return ScriptRunner::SceneArrived(r.runtime(), key, error);
}

// The expression is evaluated once, so later changes in the game do not show in the variable.
// Setting a name again replaces its value.
bool WordLet(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  const std::string& name = c.args[0];
  // The cast is needed because isalnum is undefined for negative char values. A $ is refused too,
  // since the name is written bare here and takes its $ only where it is used.
  for (char ch : name)
    if (!(std::isalnum((unsigned char)ch) || ch == '_')) {
      error = "a variable name is letters, digits and _, got '" + name + "'";
      return false;
    }
  Value v;
  if (!r.Evaluate(Args(c.args.begin() + 1, c.args.end()), v, error)) return false;
  r.Let(name, v);
  return true;
}

// The last two tokens are the operator and the value, and everything before them is the
// expression: in expect pref "gold" >= 10 it is pref "gold". The table's minimum of three
// arguments keeps both a.size() - 2 and the expression from running out.
bool WordExpect(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  const Args& a = c.args;
  CompareOp op;
  if (!ScriptCompare::ParseOp(a[a.size() - 2], op)) {
    error = "usage: expect EXPR OP VALUE, with OP one of == != < <= > >= ~ (got '" + a[a.size() - 2] + "')";
    return false;
  }
  Value expected, actual;
  // The value and its fit with the operator are checked before the expression is evaluated, so a
  // badly written line is reported whatever state the game is in.
  if (!r.ReadValue(a.back(), expected, error) || !ScriptCompare::Check(op, expected, error)) return false;
  bool angles = false;
  if (!r.Evaluate(Args(a.begin(), a.end() - 2), actual, error, &angles)) return false;
  // For a rotation, the expected value is replaced by the equivalent turn nearest to the actual
  // one, so 270 matches an actual -90. The ordering operators and ~ use the value as written.
  if (angles && (op == CompareOp::Equal || op == CompareOp::NotEqual))
    expected = ScriptCompare::NearestTurn(expected, actual);
  bool holds = false;
  if (!ScriptCompare::Compare(actual, op, expected, holds, error)) return false;
  // The message shows the tokens as the script wrote them, not the adjusted turn.
  if (!holds)
    r.ExpectFailed("expected " + Join(a, 0, a.size() - 2) + " " + a[a.size() - 2] + " " + a.back() + ", got " +
                   ToDisplay(actual));
  return true;
}

bool WordDump(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::ostream& out = r.out();
  const std::string& what = c.args[0];
  if (what == "prefs") {
    for (auto& [key, value] : r.runtime().prefs().All()) out << key << " = " << value << "\n";
  } else if (what == "log") {
    for (auto& line : r.runtime().log().Entries()) out << line << "\n";
  } else if (what == "scene") {
    for (Scene* s : r.runtime().world().LoadedScenes()) {
      out << "scene " << s->name() << " (" << s->buildIndex() << ")\n";
      // Only objects without a parent start a tree here, since DumpObject reaches the children
      // itself; starting from each object would print children more than once.
      for (auto& o : s->Objects())
        if (o && o->IsAlive() && !o->transform().parent()) DumpObject(out, *o, 1);
    }
  } else {
    error = "usage: dump prefs|scene|log";
    return false;
  }
  return true;
}

// The whole line is built before it is printed, so an unknown variable leaves no partial output.
// Without arguments it prints an empty line.
bool WordEcho(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::string line;
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    const std::string& t = c.args[i];
    std::string piece = t;
    // Only quoted texts and variables are expanded; a bare word is printed as it stands. Text
    // appears without its quotes, other values in their display form.
    if (t[0] == '"' || t[0] == '$') {
      Value v;
      if (!r.ReadValue(t, v, error)) return false;
      auto* s = std::get_if<std::string>(&v);
      piece = s ? *s : ToDisplay(v);
    }
    line += (i ? " " : "") + piece;
  }
  r.out() << line << "\n";
  return true;
}

bool WordAds(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  const Args& a = c.args;
  // what stays empty when one word is given. That matches no state below, so "ads banner" alone
  // ends at the usage message.
  std::string ad = a[0], what = a.size() > 1 ? a[1] : "";
  // cap only changes a setting. The remaining forms go on to Deliver, whose failure becomes a
  // script error.
  if (ad == "cap" && (what == "on" || what == "off")) {
    r.runtime().ads().SetFrequencyCap(what == "on");
    return true;
  }
  // The table can check no more than the count of one or two arguments, so the allowed pairs are
  // listed here: "ads banner opened" passes, "ads init loaded" does not.
  bool ok = (ad == "init" && a.size() == 1) ||
            ((ad == "banner" || ad == "interstitial") && a.size() == 2 &&
             (what == "loaded" || what == "failed" || what == "opened" || what == "closed"));
  if (!ok) {
    error = "usage: ads init | ads banner|interstitial loaded|failed|opened|closed | ads cap on|off";
    return false;
  }
  return r.runtime().ads().Deliver(ad, what, error);
}

// No frame is run here, so a script needs a later wait or frames for the game to react to the
// press.
bool WordPress(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::string name;
  if (!r.ReadName(c.args[0], name, error)) return false;
  r.runtime().input().Press(name);
  return true;
}

bool WordHold(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::string name;
  double s;
  if (!r.ReadName(c.args[0], name, error) || !ReadSeconds(r, c.args[1], s, error)) return false;
  // Returns at once without running frames, so a hold and an axis written one after the other can
  // overlap during the next wait.
  r.runtime().input().Press(name, s);
  return true;
}

bool WordAxis(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::string name;
  double x, y, s;
  // All four arguments are read before the input changes, so a bad one leaves the axis as it was.
  if (!r.ReadName(c.args[0], name, error) || !r.ReadNumber(c.args[1], x, error) || !r.ReadNumber(c.args[2], y, error) ||
      !ReadSeconds(r, c.args[3], s, error))
    return false;
  r.runtime().input().HoldAxis(name, glm::vec2(float(x), float(y)), s);
  return true;
}

bool WordClick(ScriptRunner& r, const ScriptCommand& c, std::string& error) {
  std::string path;
  if (!r.ReadName(c.args[0], path, error)) return false;
  std::string why;
  // A click that cannot be made is a script error and ends the run, unlike a failed expect.
  if (!r.runtime().ui().ClickAt(path, why)) {
    error = "cannot click " + path + ": " + why;
    return false;
  }
  return true;
}

// ---- [SECTION] expressions --------------------------------------------------

bool ExprPref(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::string key;
  if (!ReadPrefKey(r, a[0], key, error)) return false;
  PreferenceStore& store = r.runtime().prefs();
  // HasKey is asked first so that a missing key reads as Absent and stays distinct from a stored
  // 0.
  out = store.HasKey(key) ? Value(std::int64_t(store.GetInt(key))) : Value(Absent{});
  return true;
}

bool ExprSceneIndex(ScriptRunner& r, const Args&, Value& out, std::string&) {
  Scene* s = r.runtime().world().ActiveScene();
  // With no active scene the result is Absent and not an error, so a script can test for that
  // state.
  out = s ? Value(std::int64_t(s->buildIndex())) : Value(Absent{});
  return true;
}

bool ExprSceneName(ScriptRunner& r, const Args&, Value& out, std::string&) {
  Scene* s = r.runtime().world().ActiveScene();
  out = s ? Value(s->name()) : Value(Absent{});
  return true;
}

bool ExprTime(ScriptRunner& r, const Args&, Value& out, std::string&) {
  out = r.runtime().world().time().time;
  return true;
}

bool ExprFrame(ScriptRunner& r, const Args&, Value& out, std::string&) {
  out = std::int64_t(r.runtime().world().time().frameCount);
  return true;
}

// Unlike a path's target, a type may match any number of components here, and 0 is a valid answer.
// An unknown type is an error, so a misspelt name cannot pass as a count of 0.
bool ExprCount(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::string name;
  if (!r.ReadName(a[0], name, error)) return false;
  const TypeInfo* type = Registry::Instance().Find(name);
  if (!type || !type->IsComponent()) {
    error = "unknown component type '" + name + "'";
    return false;
  }
  std::int64_t n = 0;
  auto& registry = Registry::Instance();
  r.runtime().world().ForEachObject([&](GameObject& o) {
    for (auto& c : o.components()) {
      // Live: not destroyed. Hidden objects and disabled components still count.
      if (!c->IsAlive()) continue;
      // Walking up the bases makes a derived component count for its base type too, and the break
      // keeps it to one count per component.
      for (const TypeInfo* t = registry.Of(*c); t; t = t->base)
        if (t == type) {
          ++n;
          break;
        }
    }
  });
  out = n;
  return true;
}

bool ExprLog(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::string text;
  if (!r.ReadName(a[0], text, error)) return false;
  out = std::int64_t(r.runtime().log().Count(text));
  return true;
}

// Each argument narrows the count: none counts all events, the first fixes the name, and the
// second requires the event's first parameter to have that key. The parameter's value is not
// looked at.
bool ExprEvents(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::string name, param;
  if (!a.empty() && !r.ReadName(a[0], name, error)) return false;
  if (a.size() > 1 && !r.ReadName(a[1], param, error)) return false;
  std::int64_t n = 0;
  for (auto& e : r.runtime().analytics().Events()) {
    if (!a.empty() && e.name != name) continue;
    // Emptiness is tested before front(), which is undefined on an empty container. An event
    // without parameters therefore does not match when a parameter is asked for.
    if (a.size() > 1 && (e.parameters.empty() || e.parameters.front().first != param)) continue;
    ++n;
  }
  out = n;
  return true;
}

bool ExprEvent(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::int64_t n;
  if (!ReadIndex(r, a[0], n, error)) return false;
  auto& events = r.runtime().analytics().Events();
  std::size_t at;
  // An index outside the list gives Absent, so "expect event 0 == absent" can state that nothing
  // was reported.
  if (!Pick(n, events.size(), at)) return out = Absent{}, true;
  std::string text = events[at].name;
  // Parameters are added in stored order: an event level_up with level = 3 reads level_up|level=3.
  for (auto& [k, v] : events[at].parameters) text += "|" + k + "=" + v;
  out = text;
  return true;
}

// The member to read is a template argument, so a table row picks its status value without a
// function written for it. T has to be the member's own type.
template <class T, T AdsRecord::*Member>
bool ExprAds(ScriptRunner& r, const Args&, Value& out, std::string&) {
  T v = r.runtime().ads().Status().*Member;
  // A bool stays true or false, so scripts compare it with those words. Other types are widened to
  // the integer type that Value holds.
  if constexpr (std::is_same_v<T, bool>)
    out = v;
  else
    out = std::int64_t(v);
  return true;
}

bool ExprPlayed(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::string clip;
  if (!r.ReadName(a[0], clip, error)) return false;
  out = std::int64_t(r.runtime().audio().CountPlayed(clip));
  return true;
}

bool ExprSound(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::int64_t n;
  if (!ReadIndex(r, a[0], n, error)) return false;
  auto& played = r.runtime().audio().Played();
  std::size_t at;
  // Played() is in the order the list keeps, and an index outside it gives Absent, as with events.
  out = Pick(n, played.size(), at) ? Value(played[at].clip) : Value(Absent{});
  return true;
}

bool ExprUrls(ScriptRunner&, const Args&, Value& out, std::string&) {
  // The list is kept by Application itself and not by a runtime, so the runner is not needed.
  out = std::int64_t(Application::OpenedURLs().size());
  return true;
}

bool ExprUrl(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::int64_t n;
  if (!ReadIndex(r, a[0], n, error)) return false;
  auto& urls = Application::OpenedURLs();
  std::size_t at;
  out = Pick(n, urls.size(), at) ? Value(urls[at]) : Value(Absent{});
  return true;
}

bool ExprScreen(ScriptRunner& r, const Args& a, Value& out, std::string& error) {
  std::string path;
  if (!r.ReadName(a[0], path, error)) return false;
  // Where a player would touch it: only what is shown has a place on the screen.
  GameObject* o = r.runtime().world().FindObject(path);
  // A missing object, one hidden by itself or through a parent, and one that is not a UI element
  // all read as Absent. A mistyped path is therefore not reported as an error.
  if (!o || !o->activeInHierarchy() || !o->GetComponent<RectTransform>()) {
    out = Absent{};
    return true;
  }
  glm::vec2 c = r.runtime().ui().PixelRect(*o).Center();
  // Given as a vec3 with z 0, so the script can compare it with a written (x, y, 0) or take its
  // parts once kept as a value.
  out = glm::vec3(c.x, c.y, 0.f);
  return true;
}

}  // namespace

// ---- [SECTION] tables and help ----------------------------------------------

const std::vector<ScriptWord>& ScriptWords() {
  // Built on first use and kept until the program ends, so pointers from FindScriptWord stay
  // valid. A row holds the name, the least and most arguments with -1 for no limit, the grammar,
  // the help and the function. Parse enforces the counts, so a function may index args up to its
  // minimum without checking.
  static const std::vector<ScriptWord> words = {
      {"wait", 1, 1, "SECONDS", "run whole frames until SECONDS of game time have passed", WordWait},
      {"frames", 1, 1, "N", "run N frames", WordFrames},
      {"call", 1, 2, "TARGET.Method [VALUE]", "call a registered method as a button would", WordCall},
      {"set", 2, 3, "PATH VALUE | set pref KEY VALUE", "set a field or property, or write the store", WordSet},
      {"place", 4, 4, "TARGET ahead TARGET2 DISTANCE",
       "put TARGET's object DISTANCE along TARGET2's forward axis, at rest", WordPlace},
      {"load", 1, 1, "SCENE", "load a scene (build index or name) at once", WordLoad},
      {"let", 2, -1, "NAME EXPR", "keep the value of EXPR now; $NAME stands for it later", WordLet},
      {"expect", 3, -1, "EXPR OP VALUE", "check a value; OP is == != < <= > >= or ~ (regular expression)", WordExpect},
      {"dump", 1, 1, "prefs|scene|log", "print the store, the object tree or the log", WordDump},
      {"echo", 0, -1, "TEXT", "print a line ($NAME and \"text\" are expanded)", WordEcho},
      {"ads", 1, 2, "init | banner|interstitial loaded|failed|opened|closed | cap on|off",
       "deliver an ad SDK notification (manual ads) and wait until delivered; or turn the interstitial cap on or off",
       WordAds},
      {"press", 1, 1, "NAME", "press a button or touch control once", WordPress},
      {"hold", 2, 2, "NAME SECONDS", "hold a button or touch control down for SECONDS (the script goes on)", WordHold},
      {"axis", 4, 4, "NAME X Y SECONDS", "hold an axis or the Joystick at (X, Y) for SECONDS, then 0", WordAxis},
      {"click", 1, 1, "OBJECT-PATH", "press and release the UI button at that object through the hit test", WordClick},
  };
  return words;
}

const std::vector<ScriptExpression>& ScriptExpressions() {
  // Evaluate looks here before it tries a path, so a name in this table wins over a path spelled
  // the same way. A dotted name such as scene.index is one token and matches whole. Here maxArgs
  // is a plain limit, and -1 would refuse every use.
  static const std::vector<ScriptExpression> expressions = {
      {"pref", 1, 1, "KEY", "the stored integer under KEY (\"text\" or a PATH), absent when missing", ExprPref},
      {"scene.index", 0, 0, "", "build index of the active scene", ExprSceneIndex},
      {"scene.name", 0, 0, "", "name of the active scene", ExprSceneName},
      {"time", 0, 0, "", "game time in seconds", ExprTime},
      {"frame", 0, 0, "", "frames run so far", ExprFrame},
      {"count", 1, 1, "\"Type\"", "live (not destroyed) components of that type, active or not", ExprCount},
      {"log", 1, 1, "\"TEXT\"", "log lines containing TEXT", ExprLog},
      {"events", 0, 2, "[\"NAME\" [\"PARAM\"]]", "analytics events reported (sent or not), by name and first parameter",
       ExprEvents},
      {"event", 1, 1, "N", "the Nth event (0 first, -1 last) as NAME|p1=v1|p2=v2", ExprEvent},
      {"ads.banner.exists", 0, 0, "", "a banner exists", ExprAds<bool, &AdsRecord::bannerExists>},
      {"ads.banner.visible", 0, 0, "", "the banner is shown", ExprAds<bool, &AdsRecord::bannerVisible>},
      {"ads.banner.shows", 0, 0, "", "banner show calls", ExprAds<int, &AdsRecord::bannerShows>},
      {"ads.banner.hides", 0, 0, "", "banner hide calls", ExprAds<int, &AdsRecord::bannerHides>},
      {"ads.interstitial.exists", 0, 0, "", "an interstitial exists", ExprAds<bool, &AdsRecord::interstitialExists>},
      {"ads.interstitial.loaded", 0, 0, "", "the interstitial is loaded",
       ExprAds<bool, &AdsRecord::interstitialLoaded>},
      {"ads.interstitial.created", 0, 0, "", "interstitials created", ExprAds<int, &AdsRecord::interstitialsCreated>},
      {"ads.interstitial.shows", 0, 0, "", "interstitial show calls", ExprAds<int, &AdsRecord::interstitialShows>},
      {"played", 1, 1, "\"CLIP\"", "how many times that clip has started", ExprPlayed},
      {"sound", 1, 1, "N", "the Nth clip started (0 first, -1 last)", ExprSound},
      {"urls", 0, 0, "", "addresses opened", ExprUrls},
      {"url", 1, 1, "N", "the Nth address opened (0 first, -1 last)", ExprUrl},
      {"screen", 1, 1, "OBJECT-PATH", "centre of a shown UI element in window pixels as (x, y, 0), absent when hidden",
       ExprScreen},
  };
  return expressions;
}

// With a string_view on the left, == compares characters and not pointers. The match is exact, and
// the null for a miss is what Parse reports as an unknown word.
const ScriptWord* FindScriptWord(std::string_view name) {
  for (auto& w : ScriptWords())
    if (name == w.name) return &w;
  return nullptr;
}

// A null is no error in itself: Evaluate then goes on to try a variable, a literal or a path.
const ScriptExpression* FindScriptExpression(std::string_view name) {
  for (auto& e : ScriptExpressions())
    if (name == e.name) return &e;
  return nullptr;
}

// The two lists come from the tables, so a new row shows up by itself. The closing text on values,
// targets, members and exit codes is fixed and has to be kept in step by hand.
std::string ScriptHelp() {
  std::ostringstream s;
  auto line = [&](const std::string& usage, const char* help) {
    // Help starts after 46 columns of usage: "frames N" has 8 characters and gets 38 spaces. A
    // usage of 46 or more gets a single space, which also keeps the unsigned subtraction from
    // wrapping.
    s << "  " << usage << std::string(usage.size() < 46 ? 46 - usage.size() : 1, ' ') << help << "\n";
  };
  s << "Script words (one a line, # starts a comment):\n";
  // *w.grammar is the terminating zero when the grammar is empty, so no space is added after a
  // word without arguments.
  for (auto& w : ScriptWords()) line(std::string(w.name) + (*w.grammar ? " " : "") + w.grammar, w.help);
  s << "Expressions (EXPR), besides a PATH, $NAME or a written value:\n";
  for (auto& e : ScriptExpressions()) line(std::string(e.name) + (*e.grammar ? " " : "") + e.grammar, e.help);
  s << "Values: 42, -1.5, \"text\" (\\\" \\\\ \\n), true, false, absent, (x, y, z), $NAME\n"
       "TARGET: Type | Type@Object | Type@\"Object name\" | Type#N (0 first)\n"
       "PATH: TARGET.member{.member|[index]}; members: registered fields, enabled, gameObject.active|\n"
       "  activeInHierarchy|name|tag, transform.position|localPosition|eulerAngles|localEulerAngles|localScale,\n"
       "  a vector's .x .y .z, array .length and [i]; references continue into their target\n"
       "Exit: 0 all expects held, 1 an expect failed, 2 script error\n";
  return s.str();
}

}  // namespace eng
