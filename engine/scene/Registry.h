/*
 * Connects C++ classes to the names that scene files and scripts use. Registering a class makes a
 * TypeInfo, which the class's Reflect fills through a TypeBuilder: each member becomes a function
 * from an untyped object pointer to the field, paired with the FieldType shared by all fields of
 * that C++ type. Loading and scripting work through this pair without knowing the class. Arrays
 * and records pass the work on to the types of their elements and fields. A component has to be
 * registered before a scene that names it is loaded, and a base class before the classes that
 * extend it.
 */
#pragma once
// The component and field registry. Each component class declares, next to
// its fields, what the scene file may set and what buttons and scripts may
// call:
//
//   static void Reflect(eng::TypeBuilder<Pick>& t) {
//     t.Field("fireRate", &Pick::fireRate).Field("weaponRange", &Pick::weaponRange)
//      .Method("PickItem", &Pick::PickItem);
//   }
//   registry.Register<Pick>("Pick");
//
// Field kinds: bool, int, float, text, vector (2 or 3), rotation, Ref to an
// object / component / asset, Curve, ClickEvent, arrays of these, and
// records (plain structs with their own Reflect).

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ClickEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/scene/LoadContext.h"

namespace eng {

// Declared ahead because FieldType can return one for records.
class TypeInfo;

// The broad category of a field, for code that has no access to its C++ type. Different types can
// share a category: colours report Vec3, as three-part vectors do.
enum class FieldKind {
  Bool,
  Int,
  Float,
  Text,
  Vec2,
  Vec3,
  Quat,
  ObjectRef,
  ComponentRef,
  AssetRef,
  Array,
  Record,
  Curve,
  Event
};

/// How one C++ field type is read from a scene file, shown to scripts and set by them.
class FieldType {
 public:
  virtual ~FieldType() = default;
  virtual FieldKind Kind() const = 0;
  virtual std::string KindName() const = 0;
  // The pointer must lead to a field of exactly the C++ type this instance was made for, since
  // implementations cast it unchecked. When the result is false, the context holds the message.
  virtual bool Load(const nlohmann::json& j, void* field, LoadContext& ctx) const = 0;
  /// Scalar view for scripts. Refs give the target's path or name, or absent.
  virtual Value Get(const void* /*field*/) const { return Absent{}; }
  // Serves the kinds that scripts can read at most, such as curves, arrays and records. For a
  // curve the text is: a curve cannot be set.
  virtual bool Set(void* /*field*/, const Value& /*v*/, std::string& error) const {
    error = "a " + KindName() + " cannot be set";
    return false;
  }
  // Navigation for script paths.
  virtual std::size_t Length(const void* /*field*/) const { return 0; }
  // Arrays override this together with Length and ElementType. The other kinds act as if empty, so
  // a script path that indexes them gets null.
  virtual void* Element(void* /*field*/, std::size_t /*i*/) const { return nullptr; }
  virtual const FieldType* ElementType() const { return nullptr; }
  virtual const TypeInfo* RecordType() const { return nullptr; }
  /// The referent of a Ref field (GameObject, Component or Asset), or nullptr.
  virtual Object* Target(const void* /*field*/) const { return nullptr; }
  /// Gives Ref fields their name for the missing-reference log line.
  virtual void StampName(void* /*field*/, const char* /*name*/) const {}
  /// The asset class an asset reference names; void for every other kind.
  virtual std::type_index AssetType() const { return std::type_index(typeid(void)); }
};

// Describes either a stored member, with type and access set, or a computed property, with get and
// perhaps set. For a property type stays null, which is why StampNames and LoadRecord test access
// before they use it.
struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  std::function<void*(void*)> access;  // self -> field; empty for computed properties
  std::function<Value(void*)> get;     // computed properties only
  // Empty for stored members, which are set through their type, and for properties that can only
  // be read.
  std::function<bool(void*, const Value&, std::string&)> set;
};

// What a callable method takes: nothing, or one argument of these kinds.
enum class ArgKind { None, Int, Float, Text };
const char* ArgKindName(ArgKind kind);

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // The value has to match the kind: a std::int64_t for Int and a std::string for Text, since
  // their wrappers use std::get, which throws on another alternative. With None the value is
  // ignored.
  std::function<void(void* self, const Value& arg)> invoke;
};

// The description of one component or record class. Look-ups return pointers into its two vectors,
// so they last until the type is registered again, which clears both.
class TypeInfo {
 public:
  std::string name;
  // std::type_index has no default constructor, so void stands for no type until the registry
  // fills this in.
  std::type_index type = std::type_index(typeid(void));
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Null for records and for components registered without a base. The base's accessors are given
  // the same untyped pointer as this type's own, so the base part has to lie at the start of the
  // object.
  const TypeInfo* base = nullptr;                      // fields and methods of a registered base class
  // Being set is what marks a component. It can still return null, for a class that is abstract or
  // has no default constructor.
  std::function<std::unique_ptr<Component>()> create;  // components only
  // Goes through the real class, because under multiple inheritance the Component part of an
  // object can have another address than the object itself.
  std::function<void*(Component*)> fromComponent;      // components only

  const FieldInfo* Field(std::string_view name) const;
  const MethodInfo* Method(std::string_view name) const;
  /// The method of that name taking that kind of argument (names may be overloaded), or nullptr.
  const MethodInfo* Method(std::string_view name, ArgKind arg) const;
  /// Gives every Ref field of `self` (records included) its field name.
  void StampNames(void* self) const;
  bool IsComponent() const { return bool(create); }
};

// ---- field types -------------------------------------------------------

template <class M, class Enable = void>
struct FieldTypeFor;  // specialised below for every supported field type

// One instance per C++ type, made on first use and kept to the end of the program, so FieldInfo
// can hold a bare pointer to it. A type without a specialisation fails to compile here, as the
// general template is only declared.
template <class M>
const FieldType* FieldTypeOf() {
  static const FieldTypeFor<M> instance;
  return &instance;
}

namespace detail {
std::string JsonKind(const nlohmann::json& j);
bool LoadNumber(const nlohmann::json& j, double& out, LoadContext& ctx, const char* want);
/// A number that fits a float; anything past it is an error, not infinity.
bool LoadFloat(const nlohmann::json& j, float& out, LoadContext& ctx);
bool LoadVec(const nlohmann::json& j, float* out, int n, LoadContext& ctx);
std::string ObjectName(const Object* o);
Asset* FindAsset(std::type_index type, const std::string& name, LoadContext* ctx, std::string& error);
GameObject* FindObjectForScript(const std::string& path);
}  // namespace detail

// Strict both ways: a 0 or 1 is refused from the file and from scripts alike.
template <>
struct FieldTypeFor<bool> : FieldType {
  FieldKind Kind() const override { return FieldKind::Bool; }
  std::string KindName() const override { return "bool"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    if (!j.is_boolean()) {
      ctx.Fail("expected a bool, got " + detail::JsonKind(j));
      return false;
    }
    *static_cast<bool*>(f) = j.get<bool>();
    return true;
  }
  Value Get(const void* f) const override { return *static_cast<const bool*>(f); }
  bool Set(void* f, const Value& v, std::string& err) const override {
    if (auto* b = std::get_if<bool>(&v)) {
      *static_cast<bool*>(f) = *b;
      return true;
    }
    err = "expected true or false, got " + ToDisplay(v);
    return false;
  }
};

template <>
struct FieldTypeFor<int> : FieldType {
  FieldKind Kind() const override { return FieldKind::Int; }
  std::string KindName() const override { return "int"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    // Goes by how the number is written: 3.0 is a float to the JSON library and is refused,
    // although it is whole.
    if (!j.is_number_integer()) {
      ctx.Fail("expected an integer, got " + detail::JsonKind(j));
      return false;
    }
    // Past INT64_MAX the value is unsigned and would wrap going to long long.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX)) {
      ctx.Fail("integer " + std::to_string(j.get<std::uint64_t>()) + " is out of the 32-bit range");
      return false;
    }
    // Only negative or small values get this far. 3000000000 was stopped above as unsigned, while
    // -3000000000 is signed and is stopped by the lower bound here.
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) {
      ctx.Fail("integer " + std::to_string(v) + " is out of the 32-bit range");
      return false;
    }
    *static_cast<int*>(f) = int(v);
    return true;
  }
  Value Get(const void* f) const override { return std::int64_t(*static_cast<const int*>(f)); }
  bool Set(void* f, const Value& v, std::string& err) const override {
    // The range is checked before narrowing, so 3000000000 from a script is an error and does not
    // wrap to a negative number.
    if (auto* i = std::get_if<std::int64_t>(&v); i && *i >= INT32_MIN && *i <= INT32_MAX) {
      *static_cast<int*>(f) = int(*i);
      return true;
    }
    err = "expected a 32-bit integer, got " + ToDisplay(v);
    return false;
  }
};

template <>
struct FieldTypeFor<float> : FieldType {
  FieldKind Kind() const override { return FieldKind::Float; }
  std::string KindName() const override { return "float"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    return detail::LoadFloat(j, *static_cast<float*>(f), ctx);
  }
  Value Get(const void* f) const override { return double(*static_cast<const float*>(f)); }
  bool Set(void* f, const Value& v, std::string& err) const override {
    double d;
    // Bools are turned away first, so that true is not taken for a number whatever AsNumber makes
    // of it.
    if (std::holds_alternative<bool>(v) || !AsNumber(v, d)) {
      err = "expected a number, got " + ToDisplay(v);
      return false;
    }
    *static_cast<float*>(f) = float(d);
    return true;
  }
};

template <>
struct FieldTypeFor<std::string> : FieldType {
  FieldKind Kind() const override { return FieldKind::Text; }
  std::string KindName() const override { return "text"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    if (!j.is_string()) {
      ctx.Fail("expected a text, got " + detail::JsonKind(j));
      return false;
    }
    *static_cast<std::string*>(f) = j.get<std::string>();
    return true;
  }
  Value Get(const void* f) const override { return *static_cast<const std::string*>(f); }
  bool Set(void* f, const Value& v, std::string& err) const override {
    if (auto* s = std::get_if<std::string>(&v)) {
      *static_cast<std::string*>(f) = *s;
      return true;
    }
    err = "expected a text, got " + ToDisplay(v);
    return false;
  }
};

template <>
struct FieldTypeFor<glm::vec3> : FieldType {
  FieldKind Kind() const override { return FieldKind::Vec3; }
  std::string KindName() const override { return "vector"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    return detail::LoadVec(j, &static_cast<glm::vec3*>(f)->x, 3, ctx);
  }
  Value Get(const void* f) const override { return *static_cast<const glm::vec3*>(f); }
  bool Set(void* f, const Value& v, std::string& err) const override {
    if (auto* p = std::get_if<glm::vec3>(&v)) {
      *static_cast<glm::vec3*>(f) = *p;
      return true;
    }
    err = "expected a vector (x, y, z), got " + ToDisplay(v);
    return false;
  }
};

template <>
struct FieldTypeFor<glm::vec2> : FieldType {
  FieldKind Kind() const override { return FieldKind::Vec2; }
  std::string KindName() const override { return "2D vector"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    return detail::LoadVec(j, &static_cast<glm::vec2*>(f)->x, 2, ctx);
  }
  // Scripts get a three-part vector with z at 0, and Set drops z again: writing (3, 4, 9) stores
  // (3, 4).
  Value Get(const void* f) const override {
    auto* p = static_cast<const glm::vec2*>(f);
    return glm::vec3(p->x, p->y, 0.f);
  }
  bool Set(void* f, const Value& v, std::string& err) const override {
    if (auto* p = std::get_if<glm::vec3>(&v)) {
      *static_cast<glm::vec2*>(f) = glm::vec2(p->x, p->y);
      return true;
    }
    err = "expected a vector (x, y, 0), got " + ToDisplay(v);
    return false;
  }
};

/// Colours are [r, g, b, a] or [r, g, b] (opaque), each 0..1; scripts see (r, g, b).
template <>
struct FieldTypeFor<glm::vec4> : FieldType {
  // Reported as a three-part vector because that is what scripts see; alpha stays out of their
  // view.
  FieldKind Kind() const override { return FieldKind::Vec3; }
  std::string KindName() const override { return "colour"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    auto* c = static_cast<glm::vec4*>(f);
    // The array [1, 0, 0] loads as (1, 0, 0, 1). Every other length goes to the four-number form
    // below, so its message asks for 4 numbers.
    if (j.is_array() && j.size() == 3) {
      c->w = 1.f;
      return detail::LoadVec(j, &c->x, 3, ctx);
    }
    return detail::LoadVec(j, &c->x, 4, ctx);
  }
  Value Get(const void* f) const override { return glm::vec3(*static_cast<const glm::vec4*>(f)); }
  bool Set(void* f, const Value& v, std::string& err) const override {
    if (auto* p = std::get_if<glm::vec3>(&v)) {
      // Alpha is kept, since a script value cannot carry it: setting (0, 1, 0) on (1, 0, 0, 0.5)
      // gives (0, 1, 0, 0.5).
      auto* c = static_cast<glm::vec4*>(f);
      *c = glm::vec4(*p, c->w);
      return true;
    }
    err = "expected a colour (r, g, b), got " + ToDisplay(v);
    return false;
  }
};

/// Rotations are written as Euler angles in degrees [x, y, z], or as a
/// quaternion {"x":..,"y":..,"z":..,"w":..}; scripts see Euler angles.
template <>
struct FieldTypeFor<glm::quat> : FieldType {
  FieldKind Kind() const override { return FieldKind::Quat; }
  std::string KindName() const override { return "rotation"; }
  // Defined in the source file, which includes Transform for the conversion to and from Euler
  // angles.
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override;
  Value Get(const void* f) const override;
  bool Set(void* f, const Value& v, std::string& err) const override;
};

// Filled from scene files only. The defaults of FieldType make it read as absent in scripts and
// refuse to be set.
template <>
struct FieldTypeFor<Curve> : FieldType {
  FieldKind Kind() const override { return FieldKind::Curve; }
  std::string KindName() const override { return "curve"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override;
};

template <>
struct FieldTypeFor<ClickEvent> : FieldType {
  FieldKind Kind() const override { return FieldKind::Event; }
  std::string KindName() const override { return "click listeners"; }
  /// [{"object": "PATH", "component": "Type", "method": "Name", "arg": VALUE}, ...]
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override;
  // Scripts see just the number of listeners; setting the event is refused by the default Set.
  Value Get(const void* f) const override { return std::int64_t(static_cast<const ClickEvent*>(f)->ListenerCount()); }
};

// The enable_if conditions sort references by what they point at: this one takes game objects, the
// next two components and assets. All three clear the reference on a null in the file or an absent
// value from a script.
template <class T>
struct FieldTypeFor<Ref<T>, std::enable_if_t<std::is_base_of_v<GameObject, T>>> : FieldType {
  FieldKind Kind() const override { return FieldKind::ObjectRef; }
  std::string KindName() const override { return "object reference"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    auto& ref = *static_cast<Ref<T>*>(f);
    if (j.is_null()) return ref.Reset(nullptr), true;
    if (!j.is_string()) {
      ctx.Fail("expected an object path, got " + detail::JsonKind(j));
      return false;
    }
    // The search fails with its own message when the path is missing or not unique, so nothing is
    // added here.
    GameObject* o = ctx.FindObject(j.get<std::string>());
    if (!o) return false;
    ref.Reset(o);
    return true;
  }
  // Gives the target's path, the same form that Set takes, or absent when the reference leads
  // nowhere.
  Value Get(const void* f) const override {
    auto* o = static_cast<const Ref<T>*>(f)->Get();
    return o ? Value(o->Path()) : Value(Absent{});
  }
  bool Set(void* f, const Value& v, std::string& err) const override {
    auto& ref = *static_cast<Ref<T>*>(f);
    if (std::holds_alternative<Absent>(v)) return ref.Reset(nullptr), true;
    auto* s = std::get_if<std::string>(&v);
    // A value that is not a text leaves this null, and so ends in the same error as a path that
    // finds nothing.
    GameObject* o = s ? detail::FindObjectForScript(*s) : nullptr;
    if (!o) {
      err = "no object at " + ToDisplay(v);
      return false;
    }
    ref.Reset(o);
    return true;
  }
  Object* Target(const void* f) const override { return static_cast<const Ref<T>*>(f)->Get(); }
  void StampName(void* f, const char* name) const override { static_cast<Ref<T>*>(f)->SetFieldName(name); }
};

template <class T>
struct FieldTypeFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> : FieldType {
  FieldKind Kind() const override { return FieldKind::ComponentRef; }
  std::string KindName() const override { return "component reference"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    auto& ref = *static_cast<Ref<T>*>(f);
    if (j.is_null()) return ref.Reset(nullptr), true;
    if (!j.is_string()) {
      ctx.Fail("expected an object path, got " + detail::JsonKind(j));
      return false;
    }
    GameObject* o = ctx.FindObject(j.get<std::string>());
    if (!o) return false;
    // The path names the object, and the field's type picks the component on it. That component
    // has to be attached before this field is loaded.
    T* c = o->GetComponent<T>();
    if (!c) {
      ctx.Fail("object '" + j.get<std::string>() + "' has no component of the field's type");
      return false;
    }
    ref.Reset(c);
    return true;
  }
  Value Get(const void* f) const override {
    auto* c = static_cast<const Ref<T>*>(f)->Get();
    return c ? Value(c->gameObject().Path()) : Value(Absent{});
  }
  bool Set(void* f, const Value& v, std::string& err) const override {
    auto& ref = *static_cast<Ref<T>*>(f);
    if (std::holds_alternative<Absent>(v)) return ref.Reset(nullptr), true;
    auto* s = std::get_if<std::string>(&v);
    GameObject* o = s ? detail::FindObjectForScript(*s) : nullptr;
    // A bad value, an unknown path and an object without such a component all end as null here and
    // share one message.
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) {
      err = "no fitting component at " + ToDisplay(v);
      return false;
    }
    ref.Reset(c);
    return true;
  }
  Object* Target(const void* f) const override { return static_cast<const Ref<T>*>(f)->Get(); }
  void StampName(void* f, const char* name) const override { static_cast<Ref<T>*>(f)->SetFieldName(name); }
};

template <class T>
struct FieldTypeFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> : FieldType {
  FieldKind Kind() const override { return FieldKind::AssetRef; }
  std::string KindName() const override { return "asset reference"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    auto& ref = *static_cast<Ref<T>*>(f);
    if (j.is_null()) return ref.Reset(nullptr), true;
    if (!j.is_string()) {
      ctx.Fail("expected an asset name, got " + detail::JsonKind(j));
      return false;
    }
    std::string error;
    // The class is part of the request along with the name. The cast below relies on it, as it
    // does not check that the asset really is a T.
    Asset* a = detail::FindAsset(std::type_index(typeid(T)), j.get<std::string>(), &ctx, error);
    if (!a) {
      ctx.Fail(error);
      return false;
    }
    ref.Reset(static_cast<T*>(a));
    return true;
  }
  Value Get(const void* f) const override {
    auto* a = static_cast<const Ref<T>*>(f)->Get();
    return a ? Value(a->name) : Value(Absent{});
  }
  bool Set(void* f, const Value& v, std::string& err) const override {
    auto& ref = *static_cast<Ref<T>*>(f);
    if (std::holds_alternative<Absent>(v)) return ref.Reset(nullptr), true;
    auto* s = std::get_if<std::string>(&v);
    if (!s) {
      err = "expected an asset name, got " + ToDisplay(v);
      return false;
    }
    // With no load context FindAsset uses the current library, and the error text goes straight to
    // the caller.
    Asset* a = detail::FindAsset(std::type_index(typeid(T)), *s, nullptr, err);
    if (!a) return false;
    ref.Reset(static_cast<T*>(a));
    return true;
  }
  Object* Target(const void* f) const override { return static_cast<const Ref<T>*>(f)->Get(); }
  void StampName(void* f, const char* name) const override { static_cast<Ref<T>*>(f)->SetFieldName(name); }
  // Lets EarlyAssets tell which texts in a scene file are asset names, and of which class.
  std::type_index AssetType() const override { return std::type_index(typeid(T)); }
};

template <class E>
struct FieldTypeFor<std::vector<E>> : FieldType {
  FieldKind Kind() const override { return FieldKind::Array; }
  std::string KindName() const override { return "array of " + FieldTypeOf<E>()->KindName(); }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    if (!j.is_array()) {
      ctx.Fail("expected an array, got " + detail::JsonKind(j));
      return false;
    }
    auto& vec = *static_cast<std::vector<E>*>(f);
    // Clearing before the resize builds every element afresh, so a record that leaves out a field
    // gets its default and not a value from an earlier load.
    vec.clear();
    vec.resize(j.size());
    std::string base = ctx.fieldPath;
    for (std::size_t i = 0; i < j.size(); ++i) {
      // The second element of a field called points is reported as points[1], and a bad key x in a
      // record there as points[1].x. After a failure the path need not be put back, as the message
      // is already made.
      ctx.fieldPath = base + "[" + std::to_string(i) + "]";
      if (!FieldTypeOf<E>()->Load(j[i], &vec[i], ctx)) return false;
    }
    ctx.fieldPath = base;
    return true;
  }
  Value Get(const void* f) const override { return std::int64_t(static_cast<const std::vector<E>*>(f)->size()); }
  std::size_t Length(const void* f) const override { return static_cast<const std::vector<E>*>(f)->size(); }
  // Past the end the result is null. The pointer holds until the vector is reloaded or
  // reallocates.
  void* Element(void* f, std::size_t i) const override {
    auto& vec = *static_cast<std::vector<E>*>(f);
    return i < vec.size() ? static_cast<void*>(&vec[i]) : nullptr;
  }
  const FieldType* ElementType() const override { return FieldTypeOf<E>(); }
  // Each element gets the array's own name, without an index. Loading the array again makes new
  // elements, which then need the name given to them again.
  void StampName(void* f, const char* name) const override {
    for (auto& e : *static_cast<std::vector<E>*>(f)) FieldTypeOf<E>()->StampName(&e, name);
  }
};

/// Records: plain structs with a static Reflect(TypeBuilder<T>&).
template <class T>
concept Reflectable = requires(T t) {
  // Asks only that the name exists; whether it can be called with a builder shows when Record
  // calls it.
  T::Reflect;
};

template <class T>
const TypeInfo* RecordInfo();

// ---- builder and registry ---------------------------------------------

template <class T>
class TypeBuilder {
 public:
  // The builder keeps nothing but this reference, so it can go once Reflect returns, while the
  // TypeInfo lives on in the registry.
  explicit TypeBuilder(TypeInfo& info) : mInfo(info) {}

  template <class M>
  TypeBuilder& Field(const char* name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTypeOf<M>();
    // The pointer must be to the T itself, as fromComponent gives it. A Component pointer turned
    // into void directly could lead to the wrong address.
    f.access = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
    mInfo.fields.push_back(std::move(f));
    return *this;
  }
  /// A computed property: read (and optionally write) through functions.
  TypeBuilder& Property(const char* name, std::function<Value(T&)> get,
                        std::function<bool(T&, const Value&, std::string&)> set = {}) {
    FieldInfo f;
    f.name = name;
    // With type and access left null there is nothing for a file to fill, so LoadRecord treats the
    // name as an unknown field.
    f.get = [get](void* self) { return get(*static_cast<T*>(self)); };
    // Left empty without a setter, which marks the property as read-only.
    if (set) f.set = [set](void* self, const Value& v, std::string& e) { return set(*static_cast<T*>(self), v, e); };
    mInfo.fields.push_back(std::move(f));
    return *this;
  }
  // The overloads of Method turn the C++ parameter into an ArgKind and wrap the call in one common
  // signature, so callers need not know the member function's type.
  TypeBuilder& Method(const char* name, void (T::*fn)()) {
    return Add(name, ArgKind::None, [fn](void* s, const Value&) { (static_cast<T*>(s)->*fn)(); });
  }
  /// A method with a result, callable as a button calls it: the result is dropped.
  template <class R>
  TypeBuilder& Method(const char* name, R (T::*fn)() const) {
    return Add(name, ArgKind::None, [fn](void* s, const Value&) { (void)(static_cast<T*>(s)->*fn)(); });
  }
  TypeBuilder& Method(const char* name, void (T::*fn)(int)) {
    return Add(name, ArgKind::Int,
               [fn](void* s, const Value& v) { (static_cast<T*>(s)->*fn)(int(std::get<std::int64_t>(v))); });
  }
  TypeBuilder& Method(const char* name, void (T::*fn)(float)) {
    return Add(name, ArgKind::Float, [fn](void* s, const Value& v) {
      // Starts at 0 so that the method gets a defined number even if AsNumber writes none.
      double d = 0;
      AsNumber(v, d);
      (static_cast<T*>(s)->*fn)(float(d));
    });
  }
  TypeBuilder& Method(const char* name, void (T::*fn)(std::string)) {
    return Add(name, ArgKind::Text,
               [fn](void* s, const Value& v) { (static_cast<T*>(s)->*fn)(std::get<std::string>(v)); });
  }
  // Taking a text by value or by reference makes two different member function types, so each
  // needs its own overload; both count as Text.
  TypeBuilder& Method(const char* name, void (T::*fn)(const std::string&)) {
    return Add(name, ArgKind::Text,
               [fn](void* s, const Value& v) { (static_cast<T*>(s)->*fn)(std::get<std::string>(v)); });
  }

 private:
  // Names are not checked for duplicates, so overloads stand side by side in the order of
  // declaration, and a look-up by name alone gives the first.
  TypeBuilder& Add(const char* name, ArgKind kind, std::function<void(void*, const Value&)> fn) {
    mInfo.methods.push_back({name, kind, std::move(fn)});
    return *this;
  }
  TypeInfo& mInfo;
};

// Owns the descriptions and finds them by name or by C++ type. Components are registered
// explicitly, while records register themselves the first time they are needed.
class Registry {
 public:
  /// The process-wide registry of component and record types.
  static Registry& Instance();

  /// Registers component T under `name`; T::Reflect(TypeBuilder<T>&) fills
  /// it when present. `Base` adds a registered base's fields and methods.
  template <class T, class Base = void>
  TypeInfo& Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = Make(name, std::type_index(typeid(T)));
    // The base has to be registered already. Otherwise this is null, and its fields and methods
    // are left out without an error.
    if constexpr (!std::is_void_v<Base>) info.base = Find(std::type_index(typeid(Base)));
    info.create = []() -> std::unique_ptr<Component> {
      // Decided at compile time, because make_unique would not build for an abstract class. The
      // function is set either way, so such a class still counts as a component.
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return std::make_unique<T>();
      else
        return nullptr;
    };
    info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    // A component without Reflect is registered all the same, with no fields or methods of its
    // own.
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
      TypeBuilder<T> builder(info);
      T::Reflect(builder);
    }
    return info;
  }
  /// Registers (once) a plain record type used as a field.
  template <class T>
  const TypeInfo& Record() {
    // RecordInfo comes through here each time a record is loaded or named, so a known type must
    // return at once: Make would clear its fields.
    if (auto* t = Find(std::type_index(typeid(T)))) return *t;
    // The name from typeid depends on the compiler and serves as a label; records are looked up by
    // their type.
    TypeInfo& info = Make(typeid(T).name(), std::type_index(typeid(T)));
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    return info;
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  /// The registered type of a live component (most derived first).
  const TypeInfo* Of(const Component& c) const { return Find(std::type_index(typeid(c))); }
  std::vector<const TypeInfo*> Components() const;

 private:
  TypeInfo& Make(const std::string& name, std::type_index type);
  std::vector<std::unique_ptr<TypeInfo>> mTypes;
  // The transparent std::less<> lets Find search with a string_view without building a
  // std::string.
  std::map<std::string, TypeInfo*, std::less<>> mByName;
  // The match is on the exact class, so an unregistered subclass is not found through its
  // registered base.
  std::map<std::type_index, TypeInfo*> mByType;
};

template <class T>
const TypeInfo* RecordInfo() {
  // Records go to the process-wide registry, whichever registry a load context carries.
  return &Registry::Instance().Record<T>();
}

namespace detail {
bool LoadRecord(const TypeInfo& info, const nlohmann::json& j, void* self, LoadContext& ctx);
}

// Any class with a Reflect is a record held by value, unless it derives from Object. The exclusion
// keeps components and assets, which may have a Reflect too, from being taken as plain data;
// fields reach them through Ref.
template <class T>
struct FieldTypeFor<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> && Reflectable<T>>>
    : FieldType {
  FieldKind Kind() const override { return FieldKind::Record; }
  std::string KindName() const override { return "record"; }
  bool Load(const nlohmann::json& j, void* f, LoadContext& ctx) const override {
    // The first use also registers the record, so its fields are known before any key is looked
    // up.
    return detail::LoadRecord(*RecordInfo<T>(), j, f, ctx);
  }
  const TypeInfo* RecordType() const override { return RecordInfo<T>(); }
  // The outer name is dropped, because each Ref inside takes the name of its own field: a Ref
  // called target in a record called slot is named target.
  void StampName(void* f, const char*) const override { RecordInfo<T>()->StampNames(f); }
};

}  // namespace eng
