#pragma once
// Assets (clips, pictures, fonts) that scene fields name. The library finds
// a file under the content folder by name, with or without its extension,
// through the loader that a module registered for the asset's type.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
  void AddLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

  /// Finds or loads the named asset; nullptr and a message when there is none.
  Asset* Get(std::type_index type, const std::string& name, std::string& error);
  template <class T>
  T* Get(const std::string& name, std::string& error) {
    return static_cast<T*>(Get(std::type_index(typeid(T)), name, error));
  }
  /// Adds an asset made in code (tests, generated pictures) under its name.
  template <class T>
  T& Add(std::unique_ptr<T> asset) {
    T& ref = *asset;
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
  };
  std::string mRoot;
  std::map<std::type_index, LoaderEntry> mLoaders;
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> mCache;
  static inline AssetLibrary* sCurrent = nullptr;
};

}  // namespace eng
