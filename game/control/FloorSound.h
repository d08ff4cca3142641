#pragma once
// A patch of floor and how a footstep sounds on it: a box (centre and size
// in the object's own axes) and the floor's kind, with the volume and pitch
// a step on it takes. The step's clip is whatever the walker chose; the floor
// only colours it. Where patches overlap (a rug on the planks) the smallest
// one holds.

#include <glm/glm.hpp>
#include <string>

#include "engine/audio/SoundVariant.h"
#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class FloorSound : public eng::Component {
 public:
  std::string kind;       ///< "planks", "tiles", "carpet"...; the name the audio record shows
  float volume = 1.f;     ///< factor on the step's volume
  float pitch = 1.f;      ///< playback rate of the step: below 1 duller, above 1 brighter
  glm::vec3 center{0.f};  ///< the patch's box, in the object's own axes
  glm::vec3 size{1.f};

  /// Whether a world point lies inside the patch's box, edges included.
  bool Holds(const glm::vec3& point) const;
  /// The step on this floor: its kind, volume and pitch.
  eng::SoundVariant Variant() const;
  /// The smallest active patch that holds `point`; nullptr where no floor is named.
  static const FloorSound* At(const glm::vec3& point);

  static void Reflect(eng::TypeBuilder<FloorSound>& t);

 private:
  float WorldVolume() const;
};

}  // namespace game
