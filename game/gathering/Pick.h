#pragma once
// Picking from the player's camera: on "Pick", at most once per `fireRate`
// seconds, a ray from the centre of the view hands the first item it hits
// within `weaponRange` to the GameSceneManager.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflect.h"

namespace game {

class GameSceneManager;

class Pick : public eng::Component {
 public:
  float fireRate = 0.25f;           ///< shortest time between two picks, seconds
  float weaponRange = 3.f;          ///< length of the pick ray, world units
  eng::Ref<eng::Transform> gunEnd;  ///< kept for the designer; unused

  // Run-time state; scripts and tests read it.
  eng::Ref<eng::Camera> pickCamera;  ///< on this object or the nearest ancestor
  float nextPickTime = 0.f;          ///< game time before which (inclusive) presses are dropped
  eng::Ref<GameSceneManager> gameSceneManager;

  /// Casts the pick ray once and hands a hit item over. Uses up the interval
  /// whether or not anything is hit; does not check it.
  void PickItem();

  void Start() override;
  void Update() override;

  static void Reflect(eng::TypeBuilder<Pick>& t);
};

}  // namespace game
