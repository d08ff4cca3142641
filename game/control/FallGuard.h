#pragma once
// The safety net under a walking player: whoever falls below `floorY` (out of
// the level, through a gap nobody saw) is put back where it started, at rest,
// with one line in the log. It remembers the start before the first frame.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class FallGuard : public eng::Component {
 public:
  float floorY = -5.f;  ///< below this world height the player counts as fallen out

  // Run-time state; scripts and tests read it.
  glm::vec3 startPosition{0.f};
  int falls = 0;  ///< how often the player was put back

  void Start() override;
  void Update() override;

  static void Reflect(eng::TypeBuilder<FallGuard>& t);
};

}  // namespace game
