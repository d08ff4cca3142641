/*
 * Turns a "Pick" press into a ray and hands the item it hits to the GameSceneManager. Start finds
 * the camera and the manager that PickItem relies on, and Update applies the time limit. PickItem
 * is also registered as a method, and a call made that way passes by the limit.
 */
#include "game/gathering/Pick.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/Item.h"

namespace game {

void Pick::Start() {
  pickCamera.Reset(GetComponentInParent<eng::Camera>());
  gameSceneManager.Reset(eng::FindObjectOfType<GameSceneManager>());
}

void Pick::Update() {
  // An early press is dropped, not kept for later.
  if (eng::VirtualInput::GetButtonDown("Pick") && float(eng::Time::time()) > nextPickTime) PickItem();
}

void Pick::PickItem() {
  // With a `fireRate` of 0.25, a pick at 10 s blocks presses up to and including 10.25 s.
  nextPickTime = float(eng::Time::time()) + fireRate;
  glm::vec3 origin, direction;
  pickCamera->ViewportRay({0.5f, 0.5f}, origin, direction);
  eng::RaycastHit hit;
  // One hit is all the ray reports, so a collider without an Item ends the attempt.
  if (!eng::Physics::Raycast(origin, direction, hit, weaponRange) || !hit.collider) return;
  // Only the hit collider's own object counts: an Item on a parent is not picked.
  if (Item* item = hit.collider->gameObject().GetComponent<Item>()) gameSceneManager->AddToHands(*item);
}

void Pick::Reflect(eng::TypeBuilder<Pick>& t) {
  t.Field("fireRate", &Pick::fireRate)
      .Field("weaponRange", &Pick::weaponRange)
      .Field("gunEnd", &Pick::gunEnd)
      .Field("pickCamera", &Pick::pickCamera)
      .Field("nextPickTime", &Pick::nextPickTime)
      .Field("gameSceneManager", &Pick::gameSceneManager)
      .Method("PickItem", &Pick::PickItem);
}

}  // namespace game
