/*
 * Finds the patch of floor at a world point by testing the boxes of the patches in the scene. A
 * caller asks At for the patch and then Variant for its sound, and has to expect null from At.
 */
#include "game/control/FloorSound.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace game {

bool FloorSound::Holds(const glm::vec3& point) const {
  // The point moves into the object's axes, so the box follows the object's rotation and scale.
  glm::vec3 local = glm::vec3(transform().WorldToLocal() * glm::vec4(point, 1.f)) - center;
  glm::vec3 half = glm::abs(size) * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

float FloorSound::WorldVolume() const {
  // The determinant is the factor by which the transform scales volume: a 2 by 1 by 3 box at scale
  // 2 gives 8 × 6 = 48. The absolute value drops the sign a mirrored object brings.
  return std::abs(glm::determinant(glm::mat3(transform().LocalToWorld())) * size.x * size.y * size.z);
}

eng::SoundVariant FloorSound::Variant() const {
  eng::SoundVariant v;
  v.name = kind;
  v.volume = volume;
  v.pitch = pitch;
  return v;
}

const FloorSound* FloorSound::At(const glm::vec3& point) {
  const FloorSound* best = nullptr;
  for (const FloorSound* floor : eng::FindObjectsOfType<FloorSound>())
    if (floor->Holds(point) && (!best || floor->WorldVolume() < best->WorldVolume())) best = floor;
  return best;
}

void FloorSound::Reflect(eng::TypeBuilder<FloorSound>& t) {
  t.Field("kind", &FloorSound::kind)
      .Field("volume", &FloorSound::volume)
      .Field("pitch", &FloorSound::pitch)
      .Field("center", &FloorSound::center)
      .Field("size", &FloorSound::size);
}

}  // namespace game
