#pragma once
// A drawing context the system may take away. Phones drop a page's WebGL
// context when it goes to the background and later hand back an empty one;
// the game then makes its meshes and pictures again. A desktop GL context is
// never lost.

#include <functional>

namespace eng {

class GraphicsLoss {
 public:
  /// Calls `restored` between frames each time a lost context comes back;
  /// an empty function stops watching. Desktop: never called.
  static void Watch(std::function<void()> restored);
};

}  // namespace eng
