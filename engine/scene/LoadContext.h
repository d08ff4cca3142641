#pragma once
// What a field codec may ask of the scene loader while it fills one field.

#include <string>

namespace eng {

class World;
class Scene;
class GameObject;
class AssetLibrary;
class Registry;
class EarlyAssets;

class LoadContext {
 public:
  LoadContext(World& world, Scene& scene, AssetLibrary* assets, const Registry& registry, std::string file)
      : world(world), scene(scene), assets(assets), registry(registry), file(std::move(file)) {}

  World& world;
  Scene& scene;
  AssetLibrary* assets;
  const Registry& registry;
  std::string file;
  EarlyAssets* early = nullptr;  // assets read while the scene was parsed, if any
  std::string objectPath;        // object being filled, for messages
  std::string fieldPath;         // field being filled, for messages

  /// The one object at a '/'-joined path in this scene; a missing or
  /// duplicated path fails with a message.
  GameObject* FindObject(const std::string& path);
  /// Records the first error: "FILE: object 'PATH': field 'FIELD': MESSAGE".
  void Fail(const std::string& message);
  bool Failed() const { return !mError.empty(); }
  const std::string& Error() const { return mError; }

 private:
  std::string mError;
};

}  // namespace eng
