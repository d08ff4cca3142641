/*
 * Switches three on-screen buttons between picking and shelter use as the player crosses the
 * trigger.
 */
#include "game/gathering/ShelterCollider.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"

namespace game {

namespace {
bool IsPlayer(const eng::Collider& c) { return c.gameObject().tag == "Player"; }
}  // namespace

void ShelterCollider::Start() { SetPickMode(true); }

void ShelterCollider::OnTriggerEnter(eng::Collider& other) {
  if (IsPlayer(other)) SetPickMode(false);
}

void ShelterCollider::OnTriggerExit(eng::Collider& other) {
  if (IsPlayer(other)) SetPickMode(true);
}

// The buttons are the only record of the mode; PickHint reads it back from whether _buttonPick is
// active. Put and enter always change together, opposite to pick.
void ShelterCollider::SetPickMode(bool pick) {
  _buttonPick->SetActive(pick);
  _buttonPutInShelter->SetActive(!pick);
  _buttonJumpInShelter->SetActive(!pick);
}

void ShelterCollider::Reflect(eng::TypeBuilder<ShelterCollider>& t) {
  t.Field("_buttonPick", &ShelterCollider::_buttonPick)
      .Field("_buttonPutInShelter", &ShelterCollider::_buttonPutInShelter)
      .Field("_buttonJumpInShelter", &ShelterCollider::_buttonJumpInShelter);
}

}  // namespace game
