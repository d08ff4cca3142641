#pragma once
// The shelter's trigger zone: outside it the player can pick, inside it the
// player can put the hands' load into the shelter and enter it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class ShelterCollider : public eng::Component {
 public:
  // Scene-editor references, in this order.
  eng::Ref<eng::GameObject> _buttonPick;           ///< on-screen "Pick"
  eng::Ref<eng::GameObject> _buttonPutInShelter;   ///< on-screen "Put"
  eng::Ref<eng::GameObject> _buttonJumpInShelter;  ///< on-screen "EnterShelter"

  /// Starts outside, wherever the player stands.
  void Start() override;
  /// Only the collider tagged exactly "Player" switches the zone.
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  static void Reflect(eng::TypeBuilder<ShelterCollider>& t);

 private:
  void SetPickMode(bool pick);
};

}  // namespace game
