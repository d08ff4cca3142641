#pragma once
// Scene files (JSON) -> objects.
//
// { "objects": [ { "name": "Player", "tag": "Player", "active": true, "layer": 0,
//                  "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                  "components": [ { "type": "PlayerController", "enabled": true,
//                                    "fields": { "m_WalkSpeed": 5 } } ],
//                  "children": [ ... ] } ] }
//
// An object may name its parent by path ("parent": "House/Kitchen") instead of
// nesting. References name objects by their '/'-joined path. Anything the
// loader cannot match is one error naming the file, the object and the field,
// and the scene does not load.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/EarlyAssets.h"

namespace eng {

class AssetLibrary;
class Registry;

class PreparedSceneFile : public PreparedScene {
 public:
  std::string file;
  nlohmann::json document;
  /// Handed over to the library as the scene is built, hence mutable.
  mutable EarlyAssets early;
};

class SceneFile {
 public:
  /// Parses text; on malformed JSON the error reads "FILE:LINE:COLUMN: message".
  static std::shared_ptr<PreparedSceneFile> Parse(const std::string& text, const std::string& file, std::string& error);
  static std::shared_ptr<PreparedSceneFile> Read(const std::string& path, std::string& error);
  /// Reads the early assets that the parsed scene names (thread-safe; see EarlyAssets).
  static void ReadEarlyAssets(PreparedSceneFile& prepared, const AssetLibrary& assets);
  /// Builds the objects into `scene`; activation must be suspended by the caller.
  static bool Instantiate(const PreparedSceneFile& prepared, World& world, Scene& scene, AssetLibrary* assets,
                          const Registry& registry, std::string& error);
  /// Convenience for tests: suspend, build into a fresh active scene, activate.
  static bool LoadInto(World& world, const std::string& text, const std::string& file, AssetLibrary* assets,
                       std::string& error);
};

/// The build list (scenes/build.json) and the loader, as the World's scene source.
class BuildList : public SceneSource {
 public:
  /// Reads CONTENT/scenes/build.json: {"scenes": [{"name": "menu", "file": "menu.json"}, ...]}.
  bool Load(const std::string& contentDir, std::string& error);
  void SetAssets(AssetLibrary* assets) { mAssets = assets; }
  void Add(SceneEntry entry) { mEntries.push_back(std::move(entry)); }
  const std::vector<SceneEntry>& Entries() const { return mEntries; }

  bool Resolve(const SceneKey& key, SceneEntry& entry, std::string& error) const override;
  std::shared_ptr<const PreparedScene> Prepare(const SceneEntry& entry, std::string& error) const override;
  bool Instantiate(const PreparedScene& prepared, World& world, Scene& scene, std::string& error) const override;

 private:
  std::vector<SceneEntry> mEntries;
  AssetLibrary* mAssets = nullptr;
};

}  // namespace eng
