#pragma once
// Script targets and paths over the loaded scenes and the kept objects,
// active or not.
//
//   TARGET  Type | Type@Object | Type@"Object name" | Type#N
//   PATH    TARGET.member{.member|[index]}
//
// A component's members are its registered fields (they win over the names
// below), `enabled`, `gameObject` and `transform`; an object has `active`,
// `activeInHierarchy`, `name`, `tag`, `layer` and `transform`; a transform
// has `position`, `localPosition`, `eulerAngles`, `localEulerAngles`,
// `localScale`; a vector `x`, `y`, `z`; an array has `length` and `[i]`; a record its fields; an
// object or component reference continues into its target.

#include <functional>
#include <string>

#include "engine/core/Value.h"

namespace eng {

class World;
class Component;
class GameObject;
class Transform;
class TypeInfo;
class FieldType;

/// Where a path has led: a component, an object, a transform, a record, a field or a computed value.
struct ScriptNode {
  enum class Kind { Component, Object, Transform, Record, Field, Property };
  Kind kind = Kind::Component;
  Component* component = nullptr;
  const TypeInfo* type = nullptr;  // Component, Record
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  void* self = nullptr;  // Record: the record; Field: unused
  const FieldType* fieldType = nullptr;
  void* field = nullptr;
  std::function<Value()> get;                           // Property
  std::function<bool(const Value&, std::string&)> set;  // Property; empty when read-only
  std::string text;                                     // the path so far, for messages
  bool angles = false;                                  // Euler angles in degrees, where 270 and -90 are the same turn
};

class ScriptPath {
 public:
  /// The one component a TARGET names. False with `error` saying how many matched.
  static bool FindTarget(World& world, const std::string& target, Component*& out, std::string& error);
  /// Follows a whole PATH (a bare TARGET gives the component node).
  static bool Resolve(World& world, const std::string& path, ScriptNode& out, std::string& error);
  /// Splits "TARGET.rest" at the first '.' or '[' outside quotes; `rest` keeps its leading '.' or '['.
  static void Split(const std::string& path, std::string& target, std::string& rest);
  /// Follows one member from `node`.
  static bool Member(const ScriptNode& node, const std::string& name, ScriptNode& out, std::string& error);
  static bool Index(const ScriptNode& node, long long index, ScriptNode& out, std::string& error);

  static bool Get(const ScriptNode& node, Value& out, std::string& error);
  static bool Set(const ScriptNode& node, const Value& value, std::string& error);
  /// The node a component continues from.
  static bool ComponentNode(Component& c, std::string text, ScriptNode& out, std::string& error);
};

}  // namespace eng
