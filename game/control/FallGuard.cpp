/*
 * Puts an object that drops below floorY back where it started, and counts and logs each fall.
 */
#include "game/control/FallGuard.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace game {

void FallGuard::Start() { startPosition = transform().position(); }

void FallGuard::Update() {
  glm::vec3 at = transform().position();
  // Exactly at floorY still counts as in the level.
  if (at.y >= floorY) return;
  transform().SetPosition(startPosition);
  ++falls;
  char line[160];
  // Uses the position read before the move; a long name is cut to fit the buffer.
  std::snprintf(line, sizeof line, "'%s' fell out of the level at (%.1f, %.1f, %.1f); back at its start",
                gameObject().name.c_str(), at.x, at.y, at.z);
  eng::Log::Info(line);
}

void FallGuard::Reflect(eng::TypeBuilder<FallGuard>& t) {
  t.Field("floorY", &FallGuard::floorY)
      .Field("startPosition", &FallGuard::startPosition)
      .Field("falls", &FallGuard::falls);
}

}  // namespace game
