#include "engine/core/Asset.h"

#include <filesystem>

namespace eng {

void AssetLibrary::AddLoader(std::type_index type, std::vector<std::string> extensions, Loader loader, bool early) {
  mLoaders[type] = {std::move(extensions), std::move(loader), early};
}

bool AssetLibrary::LoadsEarly(std::type_index type) const {
  auto it = mLoaders.find(type);
  return it != mLoaders.end() && it->second.early;
}

bool AssetLibrary::Has(std::type_index type, const std::string& name) const {
  std::lock_guard lock(mCacheMutex);
  return mCache.count({type, name}) != 0;
}

Asset* AssetLibrary::Get(std::type_index type, const std::string& name, std::string& error) {
  {
    std::lock_guard lock(mCacheMutex);
    if (auto it = mCache.find({type, name}); it != mCache.end()) return it->second.get();
  }
  auto asset = LoadDetached(type, name, error);
  return asset ? Adopt(type, std::move(asset)) : nullptr;
}

std::unique_ptr<Asset> AssetLibrary::LoadDetached(std::type_index type, const std::string& name,
                                                  std::string& error) const {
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
    return asset;
  }
  error = "no asset file '" + name + "' under " + mRoot;
  return nullptr;
}

Asset* AssetLibrary::Adopt(std::type_index type, std::unique_ptr<Asset> asset) {
  std::lock_guard lock(mCacheMutex);
  auto& slot = mCache[{type, asset->name}];
  if (!slot) slot = std::move(asset);
  return slot.get();
}

}  // namespace eng
