/*
 * Walks a parsed scene document, loads the assets that its component fields name, and gives them
 * out later while the scene is built. The walk goes from objects to components to fields and down
 * into children, filling a map keyed by asset type and name. Take looks in that map, so Read has
 * to run first; a name it did not read falls through to the library.
 */
#include "engine/scene/EarlyAssets.h"

#include "engine/core/Asset.h"
#include "engine/scene/Registry.h"

namespace eng {

namespace {
// Deeper files are refused by the scene builder; nothing to read there.
constexpr int kMaxDepth = 200;
}  // namespace

void EarlyAssets::Read(const nlohmann::json& document, const Registry& registry, const AssetLibrary& library) {
  // The const [] operator needs the key to exist, so contains is asked first.
  if (document.is_object() && document.contains("objects")) Objects(document["objects"], registry, library, 0);
}

// Anything malformed is skipped here: the builder reports it with its path.
void EarlyAssets::Objects(const nlohmann::json& list, const Registry& registry, const AssetLibrary& library,
                          int depth) {
  if (!list.is_array() || depth >= kMaxDepth) return;
  for (const auto& object : list) {
    if (!object.is_object()) continue;
    if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
      for (const auto& def : *comps) {
        if (!def.is_object()) continue;
        auto typeName = def.find("type");
        auto fields = def.find("fields");
        if (typeName == def.end() || !typeName->is_string() || fields == def.end() || !fields->is_object()) continue;
        const TypeInfo* type = registry.Find(typeName->get<std::string>());
        if (!type) continue;
        for (const auto& [key, value] : fields->items()) {
          const FieldInfo* f = type->Field(key);
          if (!f || !value.is_string()) continue;
          std::type_index assetType = f->type->AssetType();
          // Fields that are no asset reference report void here, so an ordinary text is not
          // mistaken for an asset name.
          if (assetType == std::type_index(typeid(void)) || !library.LoadsEarly(assetType)) continue;
          auto name = value.get<std::string>();
          auto id = std::make_pair(assetType, name);
          if (mRead.count(id) || library.Has(assetType, name)) continue;
          // The entry is made before the load, so a failed one stays in the map with a null asset
          // and its error.
          Entry& e = mRead[id];
          e.asset = library.LoadDetached(assetType, name, e.error);
        }
      }
    if (auto children = object.find("children"); children != object.end())
      Objects(*children, registry, library, depth + 1);
  }
}

Asset* EarlyAssets::Take(std::type_index type, const std::string& name, AssetLibrary& library, std::string& error) {
  auto it = mRead.find({type, name});
  if (it == mRead.end()) return library.Get(type, name, error);
  if (it->second.asset) return library.Adopt(type, std::move(it->second.asset));
  if (library.Has(type, name)) return library.Get(type, name, error);  // handed over before
  error = it->second.error;
  return nullptr;
}

}  // namespace eng
