#include "game/control/ShooterMenu.h"

#include "engine/core/SceneManager.h"
#include "game/shelter/ShelterVisit.h"

namespace game {

void ShooterMenu::BackToShelter() {
  // The shelter picks up the day and the crew where the player left them.
  ShelterVisit::MarkReturn();
  eng::SceneManager::LoadScene(shelterScene);
}

void ShooterMenu::BackToMenu() { eng::SceneManager::LoadScene(menuScene); }

}  // namespace game
