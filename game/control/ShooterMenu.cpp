#include "game/control/ShooterMenu.h"

#include "engine/core/SceneManager.h"

namespace game {

void ShooterMenu::BackToShelter() { eng::SceneManager::LoadScene(shelterScene); }

void ShooterMenu::BackToMenu() { eng::SceneManager::LoadScene(menuScene); }

}  // namespace game
