/*
 * Shows an arrow and a distance to the hatch while something is carried outside the hatch zone.
 * Start finds the manager and the zone, LateUpdate decides on visibility each frame, and Describe
 * and ArrowFor build the text from positions alone.
 */
#include "game/gathering/HatchPointer.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/ShelterCollider.h"

namespace game {

const char* HatchPointer::ArrowFor(float degrees) {
  // Clockwise from straight ahead, 45 degrees each.
  static const char* const kArrows[8] = {"\u2191", "\u2197", "\u2192", "\u2198",
                                         "\u2193", "\u2199", "\u2190", "\u2196"};
  // Rounds to the nearest sector: 30 degrees gives 1. The remainder keeps its sign, so -90 gives
  // -2, and adding 8 below turns that into 6, the left arrow.
  int sector = int(std::lround(degrees / 45.f)) % 8;
  return kArrows[(sector + 8) % 8];
}

std::string HatchPointer::Describe(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& target) {
  // Height is left out, so the distance is the one along the ground.
  glm::vec2 to(target.x - from.x, target.z - from.z);
  glm::vec2 ahead(forward.x, forward.z);
  float distance = glm::length(to);
  float degrees = 0.f;
  // A vector this short has no usable direction, so the angle stays 0 and the arrow points ahead.
  if (distance > 1e-4f && glm::length(ahead) > 1e-4f) {
    // x right, z forward: a positive angle turns to the right.
    float cross = ahead.y * to.x - ahead.x * to.y;
    // Looking along +z at a hatch on +x gives cross 1 and dot 0, which is 90 degrees.
    degrees = glm::degrees(std::atan2(cross, glm::dot(ahead, to)));
  }
  return std::string(ArrowFor(degrees)) + " Hatch " + std::to_string(int(std::lround(distance))) + " m";
}

void HatchPointer::Start() {
  mManager.Reset(eng::FindObjectOfType<GameSceneManager>());
  mZone.Reset(eng::FindObjectOfType<ShelterCollider>());
}

void HatchPointer::LateUpdate() {
  if (!arrow) return;
  bool carrying = mManager && mManager->_itemsInHands > 0;
  // A missing zone or button counts as outside, so the arrow can still show.
  bool outside = !mZone || !mZone->_buttonPick || mZone->_buttonPick->activeInHierarchy();
  bool shown = carrying && outside && hatch && viewer;
  eng::GameObject& o = arrow->gameObject();
  if (o.activeSelf() != shown) o.SetActive(shown);
  if (shown) arrow->text = Describe(viewer->position(), viewer->forward(), hatch->position());
}

void HatchPointer::Reflect(eng::TypeBuilder<HatchPointer>& t) {
  t.Field("hatch", &HatchPointer::hatch).Field("viewer", &HatchPointer::viewer).Field("arrow", &HatchPointer::arrow);
}

}  // namespace game
