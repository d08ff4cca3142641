/*
 * Implements the type registry's look-ups, the load context's path search and error text, and the
 * field loaders that are too long for the header. A loader checks the shape of the JSON, writes
 * through an untyped pointer to the field, and on bad input records a message in the context and
 * returns false, which its callers pass upwards. The context keeps the first message, so the
 * innermost failure is the one reported.
 */
#include "engine/scene/Registry.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/EarlyAssets.h"

namespace eng {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::Text:
      return "a text";
  }
  return "?";
}

// A type's own fields are searched before its base's, so a derived class can hide a base entry by
// reusing its name.
const FieldInfo* TypeInfo::Field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return base ? base->Field(n) : nullptr;
}

const MethodInfo* TypeInfo::Method(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return base ? base->Method(n) : nullptr;
}

// The kind has to match exactly, with no step from integer to number; the click event loader does
// that itself. An own method of the same name but another kind does not stop the search from going
// on to the base.
const MethodInfo* TypeInfo::Method(std::string_view n, ArgKind arg) const {
  for (auto& m : methods)
    if (m.name == n && m.arg == arg) return &m;
  return base ? base->Method(n, arg) : nullptr;
}

// Computed properties have no access function and so no storage to name, and are passed over.
void TypeInfo::StampNames(void* self) const {
  for (auto& f : fields)
    if (f.access) f.type->StampName(f.access(self), f.name.c_str());
  if (base) base->StampNames(self);
}

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

// Registering a type again empties its existing entry for refilling instead of making a second
// one, so TypeInfo pointers given out earlier stay valid. Pointers to its fields and methods do
// not.
TypeInfo& Registry::Make(const std::string& name, std::type_index type) {
  if (auto it = mByType.find(type); it != mByType.end()) {
    TypeInfo& existing = *it->second;
    existing.fields.clear();
    existing.methods.clear();
    return existing;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo& ref = *info;
  // Each TypeInfo has its own heap allocation, so the bare pointers in the two maps survive the
  // growth of this vector.
  mTypes.push_back(std::move(info));
  mByName[name] = &ref;
  mByType[type] = &ref;
  return ref;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = mByName.find(name);
  return it == mByName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = mByType.find(type);
  return it == mByType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::Components() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : mTypes)
    if (t->IsComponent()) out.push_back(t.get());
  return out;
}

// ---- LoadContext ----------------------------------------------------------

GameObject* LoadContext::FindObject(const std::string& path) {
  GameObject* found = nullptr;
  int count = 0;
  // The scan goes on after a hit in order to count duplicates. Empty slots and dead objects count
  // neither as a match nor as a duplicate.
  for (auto& o : scene.Objects())
    if (o && o->IsAlive() && o->Path() == path) {
      found = o.get();
      ++count;
    }
  // The kept scene is asked only when this one has no match, so an object loaded here hides a kept
  // one at the same path.
  if (count == 0) {
    // Objects kept from an earlier scene may be named too.
    if (auto* kept = world.KeptScene().Find(path)) return kept;
    Fail("no object at path '" + path + "'");
    return nullptr;
  }
  if (count > 1) {
    Fail("the path '" + path + "' names " + std::to_string(count) + " objects; a reference needs a unique path");
    return nullptr;
  }
  return found;
}

// Later messages are dropped, so a caller may fail again on the way out without hiding the cause.
// An empty object or field path leaves its part out of the text.
void LoadContext::Fail(const std::string& message) {
  if (!mError.empty()) return;
  mError = file;
  if (!objectPath.empty()) mError += ": object '" + objectPath + "'";
  if (!fieldPath.empty()) mError += ": field '" + fieldPath + "'";
  mError += ": " + message;
}

// ---- detail ---------------------------------------------------------------

namespace detail {

// The article is part of the result, so that it fits into messages such as: expected a bool, got
// an integer.
std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a text";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

// Integers count as numbers here too. On failure out is left as it was.
bool LoadNumber(const nlohmann::json& j, double& out, LoadContext& ctx, const char* want) {
  if (!j.is_number()) {
    ctx.Fail(std::string("expected ") + want + ", got " + JsonKind(j));
    return false;
  }
  out = j.get<double>();
  return true;
}

bool LoadFloat(const nlohmann::json& j, float& out, LoadContext& ctx) {
  double d;
  if (!LoadNumber(j, d, ctx, "a number")) return false;
  // Past a float it would load as infinity and spread through the transforms.
  if (std::abs(d) > double(std::numeric_limits<float>::max())) {
    // A stream prints 1e39 as 1e+39, where std::to_string would write out all forty digits.
    std::ostringstream text;
    text << "number " << d << " is out of the float range";
    ctx.Fail(text.str());
    return false;
  }
  out = float(d);
  return true;
}

// Writes n floats in a row from out, so callers pass the address of a glm vector's x. When an
// element is bad, those before it have already been written.
bool LoadVec(const nlohmann::json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || int(j.size()) != n) {
    ctx.Fail("expected an array of " + std::to_string(n) + " numbers, got " + JsonKind(j));
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (!LoadFloat(j[i], out[i], ctx)) return false;
  return true;
}

// A null pointer fails all three casts and gives the question mark.
std::string ObjectName(const Object* o) {
  if (auto* g = dynamic_cast<const GameObject*>(o)) return g->Path();
  if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().Path();
  if (auto* a = dynamic_cast<const Asset*>(o)) return a->name;
  return "?";
}

// Without a context, as when a script sets a field, the current library is used. While a scene
// loads with early assets, the request goes through Take, which turns to the library itself for
// names it does not hold.
Asset* FindAsset(std::type_index type, const std::string& name, LoadContext* ctx, std::string& error) {
  AssetLibrary* lib = ctx && ctx->assets ? ctx->assets : AssetLibrary::Current();
  if (!lib) {
    error = "no asset library for '" + name + "'";
    return nullptr;
  }
  if (ctx && ctx->early) return ctx->early->Take(type, name, *lib, error);
  return lib->Get(type, name, error);
}

GameObject* FindObjectForScript(const std::string& path) {
  return World::Current() ? World::Current()->FindObject(path) : nullptr;
}

// Writes only the keys present in the JSON, so the other fields keep the values they had. A
// computed property has no storage to load into and is reported as unknown.
bool LoadRecord(const TypeInfo& info, const nlohmann::json& j, void* self, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Fail("expected an object of fields, got " + JsonKind(j));
    return false;
  }
  // Each key is added to the path of the enclosing field: key damage in a record at weapon is
  // reported as weapon.damage. The path is put back on success; after a failure the message has
  // already been built from it.
  std::string base = ctx.fieldPath;
  for (auto& [key, value] : j.items()) {
    const FieldInfo* f = info.Field(key);
    ctx.fieldPath = base + "." + key;
    if (!f || !f->access) {
      ctx.Fail("unknown field");
      return false;
    }
    if (!f->type->Load(value, f->access(self), ctx)) return false;
  }
  ctx.fieldPath = base;
  return true;
}

}  // namespace detail

// ---- field types written out of line ----------------------------------------

bool FieldTypeFor<glm::quat>::Load(const nlohmann::json& j, void* f, LoadContext& ctx) const {
  auto& q = *static_cast<glm::quat*>(f);
  if (j.is_object()) {
    // All four keys are checked before any is read, because the const [] operator needs them to
    // exist.
    for (const char* k : {"x", "y", "z", "w"})
      if (!j.contains(k) || !j[k].is_number()) {
        ctx.Fail("expected a quaternion with numbers x, y, z and w");
        return false;
      }
    float w, x, y, z;
    if (!detail::LoadFloat(j["w"], w, ctx) || !detail::LoadFloat(j["x"], x, ctx) ||
        !detail::LoadFloat(j["y"], y, ctx) || !detail::LoadFloat(j["z"], z, ctx))
      return false;
    // The constructor takes w first. Normalising lets the file hold rounded or scaled components:
    // x, y, z, w of 0, 0, 0, 2 gives the rotation 0, 0, 0, 1.
    q = glm::normalize(glm::quat(w, x, y, z));
    return true;
  }
  glm::vec3 e;
  if (!detail::LoadVec(j, &e.x, 3, ctx)) return false;
  q = Transform::FromEuler(e);
  return true;
}

Value FieldTypeFor<glm::quat>::Get(const void* f) const {
  return Transform::ToEuler(*static_cast<const glm::quat*>(f));
}

bool FieldTypeFor<glm::quat>::Set(void* f, const Value& v, std::string& err) const {
  if (auto* e = std::get_if<glm::vec3>(&v)) {
    *static_cast<glm::quat*>(f) = Transform::FromEuler(*e);
    return true;
  }
  err = "expected Euler angles (x, y, z), got " + ToDisplay(v);
  return false;
}

bool FieldTypeFor<Curve>::Load(const nlohmann::json& j, void* f, LoadContext& ctx) const {
  auto& curve = *static_cast<Curve*>(f);
  if (!j.is_array()) {
    ctx.Fail("expected an array of [time, value] keys, got " + detail::JsonKind(j));
    return false;
  }
  curve.keys.clear();
  for (auto& k : j) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
      ctx.Fail("expected a [time, value] key");
      return false;
    }
    float t = k[0].get<float>();
    // Equal times pass, since only a step backwards is refused: times 0, 1, 1 load, while 0, 2, 1
    // fail at the third key.
    if (!curve.keys.empty() && t < curve.keys.back().time) {
      ctx.Fail("curve keys must come in time order");
      return false;
    }
    curve.keys.push_back({t, k[1].get<float>()});
  }
  return true;
}

bool FieldTypeFor<ClickEvent>::Load(const nlohmann::json& j, void* f, LoadContext& ctx) const {
  auto& event = *static_cast<ClickEvent*>(f);
  if (!j.is_array()) {
    ctx.Fail("expected an array of listeners, got " + detail::JsonKind(j));
    return false;
  }
  // Each listener is resolved fully while loading, from path to object to component to method. The
  // objects it names must therefore exist, with their components attached, before this runs.
  for (auto& l : j) {
    if (!l.is_object() || !l.contains("object") || !l.contains("component") || !l.contains("method") ||
        !l["object"].is_string() || !l["component"].is_string() || !l["method"].is_string()) {
      ctx.Fail("a listener needs \"object\", \"component\" and \"method\" texts");
      return false;
    }
    // A misspelt arg key would otherwise go unnoticed and the method would be looked up as one
    // without an argument.
    for (auto& [key, _] : l.items())
      if (key != "object" && key != "component" && key != "method" && key != "arg") {
        ctx.Fail("unknown listener key '" + key + "'");
        return false;
      }
    GameObject* o = ctx.FindObject(l["object"].get<std::string>());
    if (!o) return false;
    std::string typeName = l["component"].get<std::string>();
    const TypeInfo* type = ctx.registry.Find(typeName);
    if (!type || !type->IsComponent()) {
      ctx.Fail("unknown component '" + typeName + "'");
      return false;
    }
    Component* target = nullptr;
    // Takes the first component whose registered type is the named one or has it as its direct
    // base.
    for (auto& c : o->components())
      if (ctx.registry.Of(*c) == type || (ctx.registry.Of(*c) && ctx.registry.Of(*c)->base == type)) {
        target = c.get();
        break;
      }
    if (!target) {
      ctx.Fail("object '" + o->Path() + "' has no " + typeName);
      return false;
    }
    std::string methodName = l["method"].get<std::string>();
    bool hasArg = l.contains("arg");
    // Overloads: the form that takes what the listener passes, else the first of that name.
    const MethodInfo* method = nullptr;
    // An argument of 3 tries the integer form and then the number form, while 2.5 goes straight to
    // the number form. A method found by name alone may still not fit; the check further down then
    // reports what it takes.
    if (!hasArg)
      method = type->Method(methodName, ArgKind::None);
    else if (l["arg"].is_string())
      method = type->Method(methodName, ArgKind::Text);
    else if (l["arg"].is_number_integer())
      method = type->Method(methodName, ArgKind::Int);
    if (!method && hasArg && l["arg"].is_number()) method = type->Method(methodName, ArgKind::Float);
    if (!method) method = type->Method(methodName);
    if (!method) {
      ctx.Fail(typeName + " has no button method '" + methodName + "'");
      return false;
    }
    // The value stored must be the alternative that the method's wrapper reads, because std::get
    // throws on another one. An integer given to a number method is therefore stored as a double.
    Value arg = Absent{};
    bool ok = true;
    if (method->arg == ArgKind::None)
      ok = !hasArg;
    else if (!hasArg)
      ok = false;
    else if (method->arg == ArgKind::Int) {
      ok = l["arg"].is_number_integer();
      if (ok) arg = std::int64_t(l["arg"].get<long long>());
    } else if (method->arg == ArgKind::Float) {
      ok = l["arg"].is_number();
      if (ok) arg = l["arg"].get<double>();
    } else if (method->arg == ArgKind::Text) {
      ok = l["arg"].is_string();
      if (ok) arg = l["arg"].get<std::string>();
    }
    if (!ok) {
      ctx.Fail(typeName + "." + methodName + " takes " + ArgKindName(method->arg));
      return false;
    }
    void* self = type->fromComponent(target);
    // Copied, so that the binding does not depend on the MethodInfo, which is destroyed when the
    // type is registered again.
    auto invoke = method->invoke;
    event.AddBinding({Ref<Component>(target), methodName, arg, [invoke, self, arg] { invoke(self, arg); }});
  }
  return true;
}

}  // namespace eng
