/*
 * Turns scene JSON into objects in a World, and maps scene names or build indexes to files. Text
 * is parsed into a PreparedSceneFile, early assets may be read into it, and a Builder then makes
 * two passes: the first creates objects and components, the second fills component fields, so a
 * field can refer to an object defined further down. The document must stay alive and unchanged
 * during the build, because queued components point into it. BuildList takes the same path for
 * listed scenes: Resolve, Prepare, then Instantiate. Failures come back as false or null plus an
 * error text.
 */
#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/WholeFile.h"
#include "engine/scene/Registry.h"

namespace eng {

namespace {

using json = nlohmann::json;

void LineColumn(const std::string& text, std::size_t byte, int& line, int& column) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// Layers without an entry here, such as 3, can be given by number only. Both spellings of layer 2
// are accepted.
const std::map<std::string, int, std::less<>>& LayerNames() {
  static const std::map<std::string, int, std::less<>> names{
      {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"IgnoreRaycast", 2}, {"Water", 4}, {"UI", 5}};
  return names;
}

// A component whose fields wait for the second pass. The pointers own nothing: fields points into
// the scene document or at a static empty object. The path is copied so a late error can still
// name the object.
struct PendingComponent {
  Component* component;
  const TypeInfo* type;
  const json* fields;
  std::string objectPath;
};

// Call Objects once for the root list, then Fields if it succeeded. One Builder serves one scene,
// since mPending is never cleared.
class Builder {
 public:
  Builder(World& world, Scene& scene, LoadContext& ctx) : mWorld(world), mScene(scene), mCtx(ctx) {}
  static constexpr int kMaxDepth = 200;

  // Creates a list of siblings and, through Object, their descendants, stopping at the first
  // failure. The root list enters with mDepth 0 and the 200th nested list with 199; the next one
  // meets 200 and is refused.
  bool Objects(const json& list, Transform* parent, const std::string& parentPath) {
    if (!list.is_array()) {
      mCtx.Fail("\"objects\" and \"children\" must be arrays");
      return false;
    }
    // Each level of children is a level of this recursion: a bottomless file must not exhaust the stack.
    if (mDepth >= kMaxDepth) {
      mCtx.Fail("children nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return false;
    }
    ++mDepth;
    bool ok = true;
    for (auto& def : list)
      if (!(ok = Object(def, parent, parentPath))) break;
    --mDepth;
    return ok;
  }

  // Runs after every object and component exists, so references do not depend on file order. The
  // queue keeps creation order, which puts a parent's components before those of its nested
  // children.
  bool Fields() {
    for (auto& p : mPending) {
      mCtx.objectPath = p.objectPath;
      // The field accessors take the pointer that fromComponent returns, not the Component pointer
      // itself.
      void* self = p.type->fromComponent(p.component);
      for (auto& [key, value] : p.fields->items()) {
        // Set before the lookup so that an error names the field, for example
        // "PlayerController.m_WalkSpeed".
        mCtx.fieldPath = p.type->name + "." + key;
        const FieldInfo* f = p.type->Field(key);
        if (!f) {
          mCtx.Fail("unknown field");
          return false;
        }
        if (!f->access) {
          mCtx.Fail("a computed property cannot be set in a scene file");
          return false;
        }
        if (!f->type->Load(value, f->access(self), mCtx)) return false;
      }
      // Also reached by components without a "fields" key, which is why they are queued with an
      // empty object.
      p.type->StampNames(self);
      mCtx.fieldPath.clear();
    }
    return true;
  }

 private:
  // Checks the name, settles the parent, creates the object, applies its own keys, then does its
  // components and finally its children. A failure part way leaves what was already created in the
  // scene; discarding it is up to the caller.
  bool Object(const json& def, Transform* parent, const std::string& parentPath) {
    // Until the name is known, errors can point no closer than the parent.
    mCtx.objectPath = parentPath;
    mCtx.fieldPath.clear();
    if (!def.is_object()) {
      mCtx.Fail("an object must be a JSON object");
      return false;
    }
    if (!def.contains("name") || !def["name"].is_string() || def["name"].get<std::string>().empty()) {
      mCtx.Fail("an object needs a non-empty \"name\" text");
      return false;
    }
    std::string name = def["name"].get<std::string>();
    // The slash joins names into paths, so a name containing one would make paths ambiguous.
    if (name.find('/') != std::string::npos) {
      mCtx.Fail("object name '" + name + "' may not contain '/'");
      return false;
    }
    Transform* explicitParent = parent;
    std::string basePath = parentPath;
    // An explicit "parent" wins over nesting, for the transform as well as for the path. It is
    // looked up right away, during the first pass, so an object created later in the file cannot
    // be found yet.
    if (def.contains("parent")) {
      if (!def["parent"].is_string()) {
        mCtx.Fail("\"parent\" must be an object path");
        return false;
      }
      mCtx.objectPath = name;
      GameObject* p = mCtx.FindObject(def["parent"].get<std::string>());
      if (!p) return false;
      explicitParent = &p->transform();
      basePath = p->Path();
    }
    // "Kitchen" under "House" becomes "House/Kitchen"; a root object's path is just its name.
    std::string path = basePath.empty() ? name : basePath + "/" + name;
    mCtx.objectPath = path;

    GameObject& o = mWorld.CreateObject(name, &mScene);
    if (explicitParent) o.transform().SetParent(explicitParent);
    for (auto& [key, value] : def.items()) {
      mCtx.fieldPath = key;
      // These keys are handled outside the loop. They must be skipped here, or the last branch
      // would refuse them as unknown.
      if (key == "name" || key == "parent" || key == "components" || key == "children") continue;
      if (key == "tag") {
        if (!value.is_string()) return Fail("expected a text");
        o.tag = value.get<std::string>();
      } else if (key == "active") {
        if (!value.is_boolean()) return Fail("expected a bool");
        o.SetActive(value.get<bool>());
      } else if (key == "layer") {
        // Range-checked before narrowing: 4294967296 must not wrap to layer 0.
        if (value.is_number_integer() && value.get<double>() >= 0 && value.get<double>() < 32) {
          o.layer = value.get<int>();
        } else if (value.is_string() && LayerNames().count(value.get<std::string>())) {
          o.layer = LayerNames().find(value.get<std::string>())->second;
        } else {
          return Fail("expected a layer number 0-31 or a layer name");
        }
      } else if (key == "position") {
        // LoadVec gets the address of x and a count of 3, so it relies on x, y and z lying next to
        // each other.
        if (!detail::LoadVec(value, &o.transform().localPosition.x, 3, mCtx)) return false;
      } else if (key == "rotation") {
        if (!FieldTypeOf<glm::quat>()->Load(value, &o.transform().localRotation, mCtx)) return false;
      } else if (key == "scale") {
        if (!detail::LoadVec(value, &o.transform().localScale.x, 3, mCtx)) return false;
      } else {
        return Fail("unknown object key");
      }
    }
    mCtx.fieldPath.clear();
    if (def.contains("components")) {
      const json& comps = def["components"];
      if (!comps.is_array()) {
        mCtx.fieldPath = "components";
        return Fail("expected an array");
      }
      for (auto& c : comps)
        if (!Component(o, c, path)) return false;
    }
    if (def.contains("children")) {
      if (!Objects(def["children"], &o.transform(), path)) return false;
    }
    return true;
  }

  // Creates and attaches one component but leaves its fields for the second pass. The method's
  // name hides the class inside Builder, so the type has to be written eng::Component here.
  bool Component(GameObject& o, const json& def, const std::string& path) {
    mCtx.objectPath = path;
    mCtx.fieldPath.clear();
    if (!def.is_object() || !def.contains("type") || !def["type"].is_string()) {
      mCtx.Fail("a component needs a \"type\" text");
      return false;
    }
    std::string typeName = def["type"].get<std::string>();
    const TypeInfo* type = mCtx.registry.Find(typeName);
    if (!type || !type->IsComponent()) {
      mCtx.Fail("unknown component '" + typeName + "'");
      return false;
    }
    // Keys and their types are checked before anything is created, so the reads of "enabled" and
    // "fields" further down need no checks of their own.
    for (auto& [key, value] : def.items()) {
      if (key == "type") continue;
      mCtx.fieldPath = typeName + "." + key;
      if (key == "enabled") {
        if (!value.is_boolean()) return Fail("expected a bool");
      } else if (key == "fields") {
        if (!value.is_object()) return Fail("expected an object of fields");
      } else {
        return Fail("unknown component key (fields go under \"fields\")");
      }
    }
    auto made = type->create();
    if (!made) {
      mCtx.Fail("component '" + typeName + "' cannot be created from a scene file");
      return false;
    }
    // The object takes over the component; the reference is kept for the queue.
    eng::Component& c = o.Attach(std::move(made));
    if (def.contains("enabled")) c.SetEnabled(def["enabled"].get<bool>());
    // Static because the queue holds its address after this call has returned.
    static const json kEmpty = json::object();
    mPending.push_back({&c, type, def.contains("fields") ? &def["fields"] : &kEmpty, path});
    return true;
  }

  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& message) {
    mCtx.Fail(message);
    return false;
  }

  World& mWorld;
  Scene& mScene;
  LoadContext& mCtx;
  int mDepth = 0;
  std::vector<PendingComponent> mPending;
};

}  // namespace

// Checks the JSON syntax and the top-level keys only. Whether "objects" is an array, and what the
// objects contain, is found out by the Builder.
std::shared_ptr<PreparedSceneFile> SceneFile::Parse(const std::string& text, const std::string& file,
                                                    std::string& error) {
  auto prepared = std::make_shared<PreparedSceneFile>();
  prepared->file = file;
  try {
    prepared->document = json::parse(text);
  } catch (const json::parse_error& e) {
    int line, column;
    // The parser counts bytes from 1 and LineColumn from 0. The test keeps a count of 0 from
    // wrapping to a huge offset.
    LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
    std::string what = e.what();
    // Keep the parser's reason, not its own position prefix.
    auto pos = what.find("column ");
    pos = pos == std::string::npos ? std::string::npos : what.find(": ", pos);
    error = file + ":" + std::to_string(line) + ":" + std::to_string(column) +
            ": malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2));
    return nullptr;
  } catch (const json::exception& e) {
    // A number past a double (1e999) is not a syntax error but still no scene.
    error = file + ": malformed JSON: " + e.what();
    return nullptr;
  }
  if (!prepared->document.is_object() || !prepared->document.contains("objects")) {
    error = file + ": a scene file is a JSON object with an \"objects\" array";
    return nullptr;
  }
  // A misspelt key is an error instead of being silently ignored.
  for (auto& [key, _] : prepared->document.items())
    if (key != "objects" && key != "name" && key != "comment") {
      error = file + ": unknown scene key '" + key + "'";
      return nullptr;
    }
  return prepared;
}

std::shared_ptr<PreparedSceneFile> SceneFile::Read(const std::string& path, std::string& error) {
  std::string text;
  if (!WholeFile::Read(path, text)) {
    error = path + ": cannot read the scene file";
    return nullptr;
  }
  return Parse(text, path, error);
}

// Has to run before Instantiate, which passes prepared.early on to the load context.
void SceneFile::ReadEarlyAssets(PreparedSceneFile& prepared, const AssetLibrary& assets) {
  prepared.early.Read(prepared.document, Registry::Instance(), assets);
}

// Expects a document that came through Parse, since "objects" is read without checking that it
// exists.
bool SceneFile::Instantiate(const PreparedSceneFile& prepared, World& world, Scene& scene, AssetLibrary* assets,
                            const Registry& registry, std::string& error) {
  LoadContext ctx(world, scene, assets, registry, prepared.file);
  ctx.early = &prepared.early;
  Builder builder(world, scene, ctx);
  // Fields is skipped when Objects fails. The null parent and empty path mark the root level.
  bool ok = builder.Objects(prepared.document["objects"], nullptr, "") && builder.Fields();
  if (!ok) error = ctx.Error().empty() ? prepared.file + ": scene did not load" : ctx.Error();
  return ok;
}

bool SceneFile::LoadInto(World& world, const std::string& text, const std::string& file, AssetLibrary* assets,
                         std::string& error) {
  // Parsed before the world is touched, so malformed text leaves the current scene in place.
  auto prepared = Parse(text, file, error);
  if (!prepared) return false;
  if (assets) ReadEarlyAssets(*prepared, *assets);
  Scene& scene = world.NewScene(file);
  world.SuspendActivation();
  bool ok = Instantiate(*prepared, world, scene, assets, Registry::Instance(), error);
  if (!ok) {
    world.NewScene(file);  // drop the half-built objects
    // Resumes on the replacement scene, not on the one whose build failed. Activation is resumed
    // on both outcomes.
    world.ResumeActivation(*world.ActiveScene());
    return false;
  }
  world.ResumeActivation(scene);
  return true;
}

// ---- BuildList ----------------------------------------------------------------

bool BuildList::Load(const std::string& contentDir, std::string& error) {
  namespace fs = std::filesystem;
  fs::path listPath = fs::path(contentDir) / "scenes" / "build.json";
  std::ifstream in(listPath);
  if (!in) {
    error = listPath.string() + ": cannot read the build list";
    return false;
  }
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    error = listPath.string() + ": malformed JSON: " + e.what();
    return false;
  }
  if (!doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = listPath.string() + ": expected {\"scenes\": [...]}";
    return false;
  }
  // The previous entries, including those from Add, stay until the document has passed its
  // top-level checks.
  mEntries.clear();
  int index = 0;
  for (auto& s : doc["scenes"]) {
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string()) {
      error = listPath.string() + ": scene " + std::to_string(index) + " needs \"name\" and \"file\" texts";
      return false;
    }
    // The index is the position in the array, starting at 0, which is how Resolve uses it. File
    // names are relative to the scenes directory.
    mEntries.push_back({index++, s["name"].get<std::string>(),
                        (fs::path(contentDir) / "scenes" / s["file"].get<std::string>()).string()});
  }
  return true;
}

// An empty name means lookup by index: with three scenes, 0 to 2 succeed and 3 is an error.
// Otherwise the index is ignored, and the first entry with that name wins over a file path.
bool BuildList::Resolve(const SceneKey& key, SceneEntry& entry, std::string& error) const {
  if (key.name.empty()) {
    if (key.index >= 0 && key.index < int(mEntries.size())) {
      entry = mEntries[key.index];
      return true;
    }
    error = "no scene with build index " + std::to_string(key.index) + " (the build list has " +
            std::to_string(mEntries.size()) + ")";
    return false;
  }
  for (auto& e : mEntries)
    if (e.name == key.name) {
      entry = e;
      return true;
    }
  // A scene file given by path (tests, --scene FILE.json).
  if (key.name.size() > 5 && key.name.ends_with(".json") && std::filesystem::is_regular_file(key.name)) {
    // Index -1 marks a scene outside the build list; "levels/test.json" gets the name "test".
    entry = {-1, std::filesystem::path(key.name).stem().string(), key.name};
    return true;
  }
  error = "no scene named \"" + key.name + "\" in the build list";
  return false;
}

// Without an asset library the early read is skipped. A failed read returns null with the error
// already set.
std::shared_ptr<const PreparedScene> BuildList::Prepare(const SceneEntry& entry, std::string& error) const {
  auto prepared = SceneFile::Read(entry.path, error);
  if (prepared && mAssets) SceneFile::ReadEarlyAssets(*prepared, *mAssets);
  return prepared;
}

bool BuildList::Instantiate(const PreparedScene& prepared, World& world, Scene& scene, std::string& error) const {
  // The interface passes the base type, so a prepared scene from another kind of source is refused
  // here.
  auto* file = dynamic_cast<const PreparedSceneFile*>(&prepared);
  if (!file) {
    error = "not a scene file";
    return false;
  }
  return SceneFile::Instantiate(*file, world, scene, mAssets, Registry::Instance(), error);
}

}  // namespace eng
