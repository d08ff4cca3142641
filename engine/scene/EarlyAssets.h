#pragma once
// The assets a scene file names that their library reads early (models):
// read and decoded while the scene is parsed, off the main thread, so that
// building the scene only hands them over. Each name is read once per load,
// however many objects name it.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

namespace eng {

class Asset;
class AssetLibrary;
class Registry;

class EarlyAssets {
 public:
  /// Reads every early asset that the scene's component fields name and the
  /// library does not hold yet. A broken or missing one is kept as its error,
  /// for the field that names it to report.
  void Read(const nlohmann::json& document, const Registry& registry, const AssetLibrary& library);
  /// The asset for a field: handed to the library when read early, else the library's own look-up.
  Asset* Take(std::type_index type, const std::string& name, AssetLibrary& library, std::string& error);
  std::size_t Count() const { return mRead.size(); }

 private:
  struct Entry {
    std::unique_ptr<Asset> asset;
    std::string error;
  };
  void Objects(const nlohmann::json& list, const Registry& registry, const AssetLibrary& library, int depth);
  std::map<std::pair<std::type_index, std::string>, Entry> mRead;
};

}  // namespace eng
