#pragma once
// Assets (clips, pictures, fonts) that scene fields name. The library finds
// a file under the content folder by name, with or without its extension,
// through the loader that a module registered for the asset's type.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Asset : public Object {
 public:
  std::string name;  // as the scene names it: "sounds/grab"
  std::string path;  // file it came from; empty for assets made in code
};

class AssetLibrary {
 public:
  using Loader = std::function<std::unique_ptr<Asset>(const std::string& path, std::string& error)>;

  void SetRoot(std::string contentDir) { mRoot = std::move(contentDir); }
  const std::string& Root() const { return mRoot; }
  /// `early`: the scene loader may read these off the main thread, while it
  /// parses a scene, so that building the scene finds them decoded.
  void AddLoader(std::type_index type, std::vector<std::string> extensions, Loader loader, bool early = false);

  /// Finds or loads the named asset; nullptr and a message when there is none.
  Asset* Get(std::type_index type, const std::string& name, std::string& error);
  /// Whether assets of this type are read early (see AddLoader).
  bool LoadsEarly(std::type_index type) const;
  /// Whether the named asset is loaded already. Safe on any thread.
  bool Has(std::type_index type, const std::string& name) const;
  /// Reads the named asset without keeping it: safe on any thread, as long as
  /// no loader is added meanwhile. Give the result to Adopt on the main thread.
  std::unique_ptr<Asset> LoadDetached(std::type_index type, const std::string& name, std::string& error) const;
  /// Keeps an asset read by LoadDetached; one already kept under its name wins.
  Asset* Adopt(std::type_index type, std::unique_ptr<Asset> asset);
  template <class T>
  T* Get(const std::string& name, std::string& error) {
    return static_cast<T*>(Get(std::type_index(typeid(T)), name, error));
  }
  /// Adds an asset made in code (tests, generated pictures) under its name.
  template <class T>
  T& Add(std::unique_ptr<T> asset) {
    T& ref = *asset;
    std::lock_guard lock(mCacheMutex);
    mCache[{std::type_index(typeid(T)), ref.name}] = std::move(asset);
    return ref;
  }

  static AssetLibrary* Current() { return sCurrent; }
  static void SetCurrent(AssetLibrary* lib) { sCurrent = lib; }

 private:
  /// Whether the name is relative and every candidate file resolves under the root.
  bool InsideRoot(const std::string& name, const std::vector<std::filesystem::path>& candidates) const;
  struct LoaderEntry {
    std::vector<std::string> extensions;
    Loader load;
    bool early = false;
  };
  std::string mRoot;
  std::map<std::type_index, LoaderEntry> mLoaders;
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> mCache;
  mutable std::mutex mCacheMutex;  // a scene's early loads ask Has from their thread
  static inline AssetLibrary* sCurrent = nullptr;
};

}  // namespace eng
