#pragma once
// A small arrow on the HUD that points the way to the hatch while the player
// carries something: one of eight arrows by where the hatch lies from the
// view's heading, and how far it is. Hidden with empty hands and inside the
// hatch zone, where the put button takes over.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class GameSceneManager;
class ShelterCollider;

class HatchPointer : public eng::Component {
 public:
  eng::Ref<eng::Transform> hatch;   ///< where to point
  eng::Ref<eng::Transform> viewer;  ///< whose heading counts (the player's camera)
  eng::Ref<eng::Text> arrow;        ///< shown and hidden with its object

  /// The arrow for a hatch `degrees` to the right of straight ahead (negative: left).
  static const char* ArrowFor(float degrees);
  /// "↗ Hatch 4 m" for the hatch seen from `from` looking along `forward`.
  static std::string Describe(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& target);

  void Start() override;
  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<HatchPointer>& t);

 private:
  eng::Ref<GameSceneManager> mManager;
  eng::Ref<ShelterCollider> mZone;
};

}  // namespace game
