/*
 * Finds assets by type and name, first in a cache, then through the type's loader on files under
 * the root. Get chains the steps: cache lookup, LoadDetached, Adopt. LoadDetached leaves the cache
 * alone, so another thread can do the reading and hand over the result later. The mutex covers the
 * cache but not the loader table.
 */
#include "engine/core/Asset.h"

#include <algorithm>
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

bool AssetLibrary::InsideRoot(const std::string& name, const std::vector<std::filesystem::path>& candidates) const {
  namespace fs = std::filesystem;
  fs::path given(name);
  // Joining a rooted name to the content folder would replace the folder, so such names are
  // refused first.
  if (name.empty() || given.has_root_path()) return false;
  for (const auto& part : given)
    if (part == "..") return false;
  // A link inside the folder may still point out of it: compare where each candidate resolves to.
  std::error_code ec;
  // The weak form also resolves paths whose tail does not exist, as happens for candidates with
  // the wrong extension.
  fs::path root = fs::weakly_canonical(mRoot, ec);
  if (ec) return false;
  if (!root.has_filename()) root = root.parent_path();  // "assets/" ends in an empty part
  for (const auto& p : candidates) {
    fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec) return false;
    // Compares whole path parts, so a root "/a/assets" does not match "/a/assets2/x".
    if (std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first != root.end()) return false;
  }
  return true;
}

Asset* AssetLibrary::Get(std::type_index type, const std::string& name, std::string& error) {
  {
    // The lock ends before the file is read, so a slow load does not hold up Has.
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
  // The bare name is tried first, then each extension in registered order: "grab", then "grab.wav"
  // if ".wav" is registered.
  std::vector<fs::path> candidates{fs::path(mRoot) / name};
  for (auto& ext : loader->second.extensions) candidates.push_back(fs::path(mRoot) / (name + ext));
  // Refused before anything is looked up, with one message, so a scene cannot
  // learn whether a file outside the content folder exists.
  if (!InsideRoot(name, candidates)) {
    error = "asset name '" + name + "' leaves the content folder";
    return nullptr;
  }
  for (auto& p : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    auto asset = loader->second.load(p.string(), error);
    // A file that exists but fails to load ends the search with the loader's message; later
    // extensions are not tried.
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
  // When the slot is taken, the newcomer is destroyed on return, and pointers already handed out
  // stay valid.
  if (!slot) slot = std::move(asset);
  return slot.get();
}

}  // namespace eng
