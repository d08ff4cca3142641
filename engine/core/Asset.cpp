#include "engine/core/Asset.h"

#include <filesystem>

namespace eng {

void AssetLibrary::AddLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  mLoaders[type] = {std::move(extensions), std::move(loader)};
}

Asset* AssetLibrary::Get(std::type_index type, const std::string& name, std::string& error) {
  auto key = std::make_pair(type, name);
  if (auto it = mCache.find(key); it != mCache.end()) return it->second.get();
  auto loader = mLoaders.find(type);
  if (loader == mLoaders.end()) {
    error = "no asset named '" + name + "'";
    return nullptr;
  }
  namespace fs = std::filesystem;
  if (name.find("..") != std::string::npos) {
    error = "asset name '" + name + "' leaves the content folder";
    return nullptr;
  }
  std::vector<fs::path> candidates{fs::path(mRoot) / name};
  for (auto& ext : loader->second.extensions) candidates.push_back(fs::path(mRoot) / (name + ext));
  for (auto& p : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    auto asset = loader->second.load(p.string(), error);
    if (!asset) return nullptr;
    asset->name = name;
    asset->path = p.string();
    Asset* raw = asset.get();
    mCache[key] = std::move(asset);
    return raw;
  }
  error = "no asset file '" + name + "' under " + mRoot;
  return nullptr;
}

}  // namespace eng
