#include "game/control/ShooterMenu.h"

#include "engine/core/SceneManager.h"
#include "engine/scene/Registry.h"
#include "game/shelter/ShelterVisit.h"

namespace game {

void ShooterMenu::BackToShelter() {
  // The shelter picks up the day and the crew where the player left them.
  ShelterVisit::MarkReturn();
  eng::SceneManager::LoadScene(shelterScene);
}

void ShooterMenu::BackToMenu() { eng::SceneManager::LoadScene(menuScene); }

void ShooterMenu::Reflect(eng::TypeBuilder<ShooterMenu>& t) {
  t.Field("shelterScene", &ShooterMenu::shelterScene)
      .Field("menuScene", &ShooterMenu::menuScene)
      .Method("BackToShelter", &ShooterMenu::BackToShelter)
      .Method("BackToMenu", &ShooterMenu::BackToMenu);
}

}  // namespace game
