#include "engine/app/ScriptPath.h"

#include <vector>

#include "engine/app/ScriptLexer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace eng {

namespace {

// Types are compared by address, which relies on one TypeInfo object per type. A null info, as for
// an unregistered component, gives false.
bool IsA(const TypeInfo* info, const TypeInfo& wanted) {
  for (; info; info = info->base)
    if (info == &wanted) return true;
  return false;
}

// Components of derived types are included, and inactive or disabled ones are not filtered out.
// The order is that of ForEachObject and then of the object's component list, and it is the order
// in which Type#N counts.
std::vector<Component*> ComponentsOf(World& world, const TypeInfo& type) {
  std::vector<Component*> out;
  auto& registry = Registry::Instance();
  world.ForEachObject([&](GameObject& o) {
    for (auto& c : o.components())
      if (c->IsAlive() && IsA(registry.Of(*c), type)) out.push_back(c.get());
  });
  return out;
}

// Leaving set out gives an empty function, which ScriptPath::Set reports as read-only.
ScriptNode Property(std::string text, std::function<Value()> get,
                    std::function<bool(const Value&, std::string&)> set = {}) {
  ScriptNode n;
  n.kind = ScriptNode::Kind::Property;
  n.text = std::move(text);
  n.get = std::move(get);
  n.set = std::move(set);
  return n;
}

// The held type must match exactly, with no conversion, so an integer is refused where text or a
// bool is wanted. out is written only on success.
template <class T>
bool Want(const Value& v, T& out, const char* what, std::string& error) {
  // The comma operator assigns first and then yields true; the same form is used for other
  // one-line successes below.
  if (auto* p = std::get_if<T>(&v)) return out = *p, true;
  error = std::string("expected ") + what + ", got " + ToDisplay(v);
  return false;
}

// The typed setter runs only after the value has proved to be a vec3, so callers need no check of
// their own.
ScriptNode VecProperty(std::string text, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set) {
  return Property(
      std::move(text), [get] { return Value(get()); },
      [set](const Value& v, std::string& e) {
        glm::vec3 p;
        if (!Want(v, p, "a vector (x, y, z)", e)) return false;
        set(p);
        return true;
      });
}

ScriptNode ObjectNode(GameObject& o, std::string text) {
  ScriptNode n;
  n.kind = ScriptNode::Kind::Object;
  n.object = &o;
  n.text = std::move(text);
  return n;
}

ScriptNode TransformNode(Transform& t, std::string text) {
  ScriptNode n;
  n.kind = ScriptNode::Kind::Transform;
  n.transform = &t;
  n.text = std::move(text);
  return n;
}

// A field with direct access becomes a Field node holding the address of its storage inside self,
// so later steps can go on into records, arrays and references. Without access it becomes a
// Property that calls the field's own get and set, and then only the axes of a vector can follow.
bool FieldMember(void* self, const FieldInfo& f, const std::string& text, ScriptNode& out) {
  if (f.access) {
    out = ScriptNode{};
    out.kind = ScriptNode::Kind::Field;
    out.fieldType = f.type;
    out.field = f.access(self);
    out.text = text;
    return true;
  }
  std::function<bool(const Value&, std::string&)> set;
  // set stays empty for a field without a setter; wrapping a missing setter would hide that and
  // the write would fail inside the call instead of being reported as read-only.
  if (f.set) set = [self, s = f.set](const Value& v, std::string& e) { return s(self, v, e); };
  // A field without a getter still resolves and reads as Absent.
  out = Property(
      text, [self, g = f.get] { return g ? g(self) : Value(Absent{}); }, set);
  return true;
}

// `.x`, `.y`, `.z` of a vector value: read from it, and written back through it so
// `set ... .position.y 2` moves the object as setting the whole vector would.
bool VecComponent(const ScriptNode& parent, const std::string& name, ScriptNode& out) {
  // Exactly one character from x to z is accepted, so the subtraction below gives 0, 1 or 2: y
  // becomes axis 1.
  if (name.size() != 1 || name[0] < 'x' || name[0] > 'z') return false;
  int axis = name[0] - 'x';
  std::function<Value()> read;
  std::function<bool(const Value&, std::string&)> write;
  if (parent.kind == ScriptNode::Kind::Property) {
    read = parent.get;
    write = parent.set;
  } else if (parent.kind == ScriptNode::Kind::Field) {
    // The type and the address are copied out because Resolve overwrites the parent node on its
    // next step, while the closures live on in the new node.
    const FieldType* ft = parent.fieldType;
    void* f = parent.field;
    read = [ft, f] { return ft->Get(f); };
    write = [ft, f](const Value& v, std::string& e) { return ft->Set(f, v, e); };
  } else {
    return false;
  }
  // A getter does not tell its type in advance, so the value is read once here. The std::get calls
  // in the closures below count on this check.
  if (!read || !std::holds_alternative<glm::vec3>(read())) return false;
  std::function<bool(const Value&, std::string&)> set;
  if (write)
    set = [read, write, axis](const Value& v, std::string& e) {
      double d;
      // bool is ruled out first, so true cannot pass as a number whatever AsNumber makes of it.
      if (std::holds_alternative<bool>(v) || !AsNumber(v, d)) {
        e = "expected a number, got " + ToDisplay(v);
        return false;
      }
      // The vector is read again at the time of the write, so the other two axes keep their
      // current values: setting y to 2 on (1, 5, 3) writes (1, 2, 3).
      glm::vec3 p = std::get<glm::vec3>(read());
      p[axis] = float(d);
      return write(Value(p), e);
    };
  out = Property(
      parent.text + "." + name, [read, axis] { return Value(double(std::get<glm::vec3>(read())[axis])); }, set);
  // One axis of a rotation is still an angle, so expect must treat it by turns as it does the
  // whole vector.
  out.angles = parent.angles;
  return true;
}

// The type's own fields come first, then those of its bases. The list is empty when there are
// none, which the component message in Member shows as "none".
std::string Names(const TypeInfo& type) {
  std::string list;
  for (const TypeInfo* t = &type; t; t = t->base)
    for (auto& f : t->fields) list += (list.empty() ? "" : ", ") + f.name;
  return list;
}

}  // namespace

// Quotes are tracked so that an object name may hold dots: Door@"a.b".open gives Door@"a.b" and
// .open. Without a separator the whole path is the target and rest is empty.
void ScriptPath::Split(const std::string& path, std::string& target, std::string& rest) {
  bool quoted = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    // Steps over the escaped character, so an escaped quote inside a name does not end the quoted
    // part.
    if (c == '\\' && quoted) {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '.' || c == '[')) {
      target = path.substr(0, i);
      rest = path.substr(i);
      return;
    }
  }
  target = path;
  rest.clear();
}

// '@' is looked for before '#', so in Type@Box#2 the "#2" belongs to the object's name. The live
// components of the type are then collected and narrowed to one; out is written only on success.
bool ScriptPath::FindTarget(World& world, const std::string& target, Component*& out, std::string& error) {
  std::string typeName = target, objectName;
  // -1 stands for no index given. A written index below zero is refused, so the two cannot be
  // confused.
  long long nth = -1;
  bool byObject = false;
  if (auto at = target.find('@'); at != std::string::npos) {
    typeName = target.substr(0, at);
    objectName = target.substr(at + 1);
    byObject = true;
    if (!objectName.empty() && objectName.front() == '"') {
      std::string quoted = objectName;  // ParseText clears its output first
      if (!ScriptLexer::ParseText(quoted, objectName, error)) return false;
    }
    // Tested after unquoting, so an empty name is caught in its quoted form too.
    if (objectName.empty()) {
      error = "no object named after '@' in " + target;
      return false;
    }
  } else if (auto hash = target.find('#'); hash != std::string::npos) {
    typeName = target.substr(0, hash);
    std::int64_t n;
    if (!ScriptLexer::ParseInteger(target.substr(hash + 1), n) || n < 0) {
      error = "'#' needs an index 0, 1, 2... in " + target;
      return false;
    }
    nth = n;
  }
  const TypeInfo* type = Registry::Instance().Find(typeName);
  // A registered type that is not a component gets the same message, since a path has to start at
  // a component.
  if (!type || !type->IsComponent()) {
    error = "unknown component type '" + typeName + "'";
    return false;
  }
  std::vector<Component*> all = ComponentsOf(world, *type);
  if (nth >= 0) {
    // Counting starts at 0: with three matches, #2 is the last one and #3 fails here.
    if (nth >= static_cast<long long>(all.size())) {
      error = target + ": there " + (all.size() == 1 ? "is " : "are ") + std::to_string(all.size()) + " " + typeName +
              " in the loaded scenes";
      return false;
    }
    out = all[std::size_t(nth)];
    return true;
  }
  if (byObject) {
    std::vector<Component*> on;
    bool objectSeen = false;
    // Both the plain name and the full path are accepted, so objects sharing a name can be told
    // apart by path. objectSeen separates a missing object from one that lacks the component.
    world.ForEachObject([&](GameObject& o) {
      if (o.name != objectName && o.Path() != objectName) return;
      objectSeen = true;
      for (Component* c : all)
        if (&c->gameObject() == &o) on.push_back(c);
    });
    // Two objects with the same name, or two such components on one object, are refused instead of
    // one being picked silently.
    if (on.size() == 1) return out = on[0], true;
    if (!objectSeen)
      error = "no object named '" + objectName + "' in the loaded scenes";
    else if (on.empty())
      error = "object '" + objectName + "' has no " + typeName;
    else
      error = std::to_string(on.size()) + " " + typeName + " on objects named '" + objectName +
              "'; use the object's path or " + typeName + "#N";
    return false;
  }
  if (all.size() == 1) return out = all[0], true;
  if (all.empty())
    error = "no " + typeName + " in the loaded scenes";
  else
    error = std::to_string(all.size()) + " " + typeName + " in the loaded scenes; name one with " + typeName +
            "@Object or " + typeName + "#N";
  return false;
}

// text is taken by value, so a caller may pass a node's own text together with that node as out:
// the copy exists before out is reset. WordCall relies on this.
bool ScriptPath::ComponentNode(Component& c, std::string text, ScriptNode& out, std::string& error) {
  const TypeInfo* type = Registry::Instance().Of(c);
  if (!type) {
    error = text + " is a component of an unregistered type";
    return false;
  }
  out = ScriptNode{};
  out.kind = ScriptNode::Kind::Component;
  out.component = &c;
  out.type = type;
  out.text = std::move(text);
  return true;
}

// The walk uses local nodes and moves the last one to out at the end, so a path that fails leaves
// out unchanged. A.list[2].x goes from the component to the field list, to its element 2, and then
// to the x of that vector.
bool ScriptPath::Resolve(World& world, const std::string& path, ScriptNode& out, std::string& error) {
  std::string target, rest;
  Split(path, target, rest);
  Component* c = nullptr;
  if (!FindTarget(world, target, c, error)) return false;
  ScriptNode node;
  if (!ComponentNode(*c, target, node, error)) return false;
  std::size_t i = 0;
  while (i < rest.size()) {
    ScriptNode next;
    if (rest[i] == '.') {
      std::size_t end = rest.find_first_of(".[", i + 1);
      // For ".slots[2]" the next separator is at 6, so five characters from position 1 are taken:
      // "slots".
      std::string name = rest.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      // A doubled or a trailing dot ends up here.
      if (name.empty()) {
        error = "empty member name in " + path;
        return false;
      }
      if (!Member(node, name, next, error)) return false;
      i = end == std::string::npos ? rest.size() : end;
    } else {
      // rest[i] must be '[' at this point: Split, the member step and the check after an index
      // leave no other character to start a step.
      std::size_t close = rest.find(']', i);
      std::int64_t index;
      if (close == std::string::npos || !ScriptLexer::ParseInteger(rest.substr(i + 1, close - i - 1), index)) {
        error = "an index is [0], [1]... in " + path;
        return false;
      }
      if (!Index(node, index, next, error)) return false;
      i = close + 1;
      // Keeps the rule that a step starts with '.' or '['; without it the x of "[0]x" would be
      // treated as an opening bracket.
      if (i < rest.size() && rest[i] != '.' && rest[i] != '[') {
        error = "unexpected '" + rest.substr(i) + "' in " + path;
        return false;
      }
    }
    node = std::move(next);
  }
  out = std::move(node);
  return true;
}

// Each kind of node has its own set of names. A field that holds a record or a reference is first
// wrapped as a record, object or component node and passed back in, so its members obey the same
// rules as at the start of a path, while the messages keep the text of the path walked so far.
bool ScriptPath::Member(const ScriptNode& node, const std::string& name, ScriptNode& out, std::string& error) {
  std::string text = node.text + "." + name;
  switch (node.kind) {
    case ScriptNode::Kind::Component: {
      // The pointer is copied out because the closures below outlive node.
      Component* c = node.component;
      // The game's own fields come first: a designer's `enabled` is that field.
      if (const FieldInfo* f = node.type->Field(name)) return FieldMember(node.type->fromComponent(c), *f, text, out);
      if (name == "enabled")
        return out = Property(
                   text, [c] { return Value(c->IsEnabled()); },
                   [c](const Value& v, std::string& e) {
                     bool b;
                     if (!Want(v, b, "true or false", e)) return false;
                     c->SetEnabled(b);
                     return true;
                   }),
               true;
      if (name == "gameObject") return out = ObjectNode(c->gameObject(), text), true;
      if (name == "transform") return out = TransformNode(c->transform(), text), true;
      // The object's name and tag read through any of its components too.
      if (name == "name" || name == "tag") return Member(ObjectNode(c->gameObject(), node.text), name, out, error);
      std::string fields = Names(*node.type);
      error = node.type->name + " has no member '" + name + "' (fields: " + (fields.empty() ? "none" : fields) +
              "; also enabled, gameObject, transform, name, tag)";
      return false;
    }
    case ScriptNode::Kind::Record: {
      if (const FieldInfo* f = node.type->Field(name)) return FieldMember(node.self, *f, text, out);
      error = node.text + " has no field '" + name + "' (fields: " + Names(*node.type) + ")";
      return false;
    }
    case ScriptNode::Kind::Object: {
      GameObject* o = node.object;
      if (name == "active")
        return out = Property(
                   text, [o] { return Value(o->activeSelf()); },
                   [o](const Value& v, std::string& e) {
                     bool b;
                     if (!Want(v, b, "true or false", e)) return false;
                     o->SetActive(b);
                     return true;
                   }),
               true;
      // Without a setter this is read-only; active is the member a script can write.
      if (name == "activeInHierarchy") return out = Property(text, [o] { return Value(o->activeInHierarchy()); }), true;
      if (name == "name" || name == "tag") {
        // A pointer to member lets name and tag share one getter and one setter.
        std::string GameObject::*member = name == "name" ? &GameObject::name : &GameObject::tag;
        return out = Property(
                   text, [o, member] { return Value(o->*member); },
                   [o, member](const Value& v, std::string& e) { return Want(v, o->*member, "a text", e); }),
               true;
      }
      if (name == "layer")
        return out = Property(
                   text, [o] { return Value(std::int64_t(o->layer)); },
                   [o](const Value& v, std::string& e) {
                     std::int64_t i;
                     if (!Want(v, i, "an integer", e)) return false;
                     o->layer = int(i);
                     return true;
                   }),
               true;
      if (name == "transform") return out = TransformNode(o->transform(), text), true;
      error = "an object has no member '" + name + "' (active, activeInHierarchy, name, tag, layer, transform)";
      return false;
    }
    case ScriptNode::Kind::Transform: {
      Transform* t = node.transform;
      if (name == "position")
        return out = VecProperty(
                   text, [t] { return t->position(); }, [t](const glm::vec3& p) { t->SetPosition(p); }),
               true;
      if (name == "localPosition")
        return out = VecProperty(
                   text, [t] { return t->localPosition; }, [t](const glm::vec3& p) { t->localPosition = p; }),
               true;
      if (name == "eulerAngles") {
        out = VecProperty(
            text, [t] { return t->eulerAngles(); }, [t](const glm::vec3& p) { t->SetEulerAngles(p); });
        // Evaluate hands this flag to WordExpect, which then compares by equivalent turns.
        // Positions and scale leave it off.
        out.angles = true;
        return true;
      }
      if (name == "localEulerAngles") {
        out = VecProperty(
            text, [t] { return t->localEulerAngles(); }, [t](const glm::vec3& p) { t->SetLocalEulerAngles(p); });
        out.angles = true;
        return true;
      }
      if (name == "localScale")
        return out = VecProperty(
                   text, [t] { return t->localScale; }, [t](const glm::vec3& p) { t->localScale = p; }),
               true;
      error = "a transform has no member '" + name +
              "' (position, localPosition, eulerAngles, localEulerAngles, localScale)";
      return false;
    }
    case ScriptNode::Kind::Field: {
      const FieldType* ft = node.fieldType;
      switch (ft->Kind()) {
        case FieldKind::Array:
          if (name == "length") {
            void* f = node.field;
            return out = Property(text, [ft, f] { return Value(std::int64_t(ft->Length(f))); }), true;
          }
          error = node.text + " is an array: it has .length and [index]";
          return false;
        case FieldKind::Record: {
          // self is the address of the field itself, so writing a member of the record changes the
          // owning object and not a copy.
          ScriptNode record;
          record.kind = ScriptNode::Kind::Record;
          record.type = ft->RecordType();
          record.self = node.field;
          record.text = node.text;
          return Member(record, name, out, error);
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
          // The reference is followed while the path is being resolved. The resulting node stays
          // on this target even if the field is pointed elsewhere later.
          Object* target = ft->Target(node.field);
          if (!target) {
            error = node.text + " is an empty reference";
            return false;
          }
          if (auto* o = dynamic_cast<GameObject*>(target)) return Member(ObjectNode(*o, node.text), name, out, error);
          ScriptNode comp;
          // The static_cast rests on a reference target being either a GameObject, handled just
          // above, or a Component.
          if (!ComponentNode(*static_cast<Component*>(target), node.text, comp, error)) return false;
          return Member(comp, name, out, error);
        }
        default:
          // Plain values such as numbers come here as well; VecComponent refuses those that do not
          // hold a vector.
          if (VecComponent(node, name, out)) return true;
          error = node.text + " (" + ft->KindName() + ") has no member '" + name + "'";
          return false;
      }
    }
    case ScriptNode::Kind::Property:
      if (VecComponent(node, name, out)) return true;
      error = node.text + " is a value and has no member '" + name + "'";
      return false;
  }
  return false;
}

// Only a Field node can be indexed, so the array has to be a field with direct access. The result
// points at the element inside the array and must be used before the array changes.
bool ScriptPath::Index(const ScriptNode& node, long long index, ScriptNode& out, std::string& error) {
  if (node.kind != ScriptNode::Kind::Field || node.fieldType->Kind() != FieldKind::Array) {
    error = node.text + " is not an array";
    return false;
  }
  std::size_t length = node.fieldType->Length(node.field);
  // Negative indexes are refused and do not count from the end, unlike in the event, sound and url
  // expressions. With length 3, 0 to 2 are accepted.
  if (index < 0 || static_cast<std::size_t>(index) >= length) {
    error = node.text + "[" + std::to_string(index) + "] is out of range (length " + std::to_string(length) + ")";
    return false;
  }
  out = ScriptNode{};
  out.kind = ScriptNode::Kind::Field;
  out.fieldType = node.fieldType->ElementType();
  out.field = node.fieldType->Element(node.field, std::size_t(index));
  out.text = node.text + "[" + std::to_string(index) + "]";
  return true;
}

bool ScriptPath::Get(const ScriptNode& node, Value& out, std::string& error) {
  switch (node.kind) {
    case ScriptNode::Kind::Field:
      // A record has no single Value, so it falls through to the message that asks for one of its
      // members.
      if (node.fieldType->Kind() == FieldKind::Record) break;
      out = node.fieldType->Get(node.field);
      return true;
    case ScriptNode::Kind::Property:
      out = node.get();
      return true;
    default:
      break;
  }
  error = node.text + " is not a value; name one of its members";
  return false;
}

// Setters give only the bare reason in why. The path is added here on failure, so they need not
// know where in a path they sit, and error stays untouched on success.
bool ScriptPath::Set(const ScriptNode& node, const Value& value, std::string& error) {
  std::string why;
  bool ok = false;
  if (node.kind == ScriptNode::Kind::Field) {
    ok = node.fieldType->Set(node.field, value, why);
  } else if (node.kind == ScriptNode::Kind::Property) {
    if (!node.set)
      why = "it is read-only";
    else
      ok = node.set(value, why);
  } else {
    why = "it is not a value";
  }
  if (!ok) error = "cannot set " + node.text + ": " + why;
  return ok;
}

}  // namespace eng
