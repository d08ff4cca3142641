#pragma once
// Scene loading as game code reads it. Every load replaces the active scene;
// objects marked with DontDestroyOnLoad are kept.

#include <string>

#include "engine/core/World.h"

namespace eng {

class SceneManager {
 public:
  /// Replaces the active scene at the end of this frame.
  static bool LoadScene(int buildIndex) { return W().LoadScene(SceneKey::Index(buildIndex), false); }
  static bool LoadScene(const std::string& name) { return W().LoadScene(SceneKey::Name(name), false); }
  /// Prepares the scene off the main thread; the current one runs until it is swapped in.
  static bool LoadSceneAsync(int buildIndex) { return W().LoadScene(SceneKey::Index(buildIndex), true); }
  static bool LoadSceneAsync(const std::string& name) { return W().LoadScene(SceneKey::Name(name), true); }
  static Scene* GetActiveScene() { return W().ActiveScene(); }

 private:
  static World& W() { return *World::Current(); }
};

}  // namespace eng
