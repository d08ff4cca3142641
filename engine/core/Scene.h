#pragma once
// A loaded scene: its objects in scene order (parents before children).

#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex, std::string path = {})
      : mName(std::move(name)), mBuildIndex(buildIndex), mPath(std::move(path)) {}
  const std::string& name() const { return mName; }
  int buildIndex() const { return mBuildIndex; }
  const std::string& path() const { return mPath; }

  std::vector<std::unique_ptr<GameObject>>& Objects() { return mObjects; }
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return mObjects; }
  /// The object at a '/'-joined path, or nullptr.
  GameObject* Find(const std::string& path) const;

 private:
  std::string mName;
  int mBuildIndex;
  std::string mPath;
  std::vector<std::unique_ptr<GameObject>> mObjects;
};

}  // namespace eng
