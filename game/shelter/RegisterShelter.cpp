/*
 * Enters the shelter's component types in the engine's one shared registry, each under a string
 * equal to its class name.
 */
#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/shelter/CrewFigure.h"
#include "game/shelter/DayFade.h"
#include "game/shelter/DeathNotice.h"
#include "game/shelter/GameOverSummary.h"
#include "game/shelter/PlayerStatus.h"
#include "game/shelter/PlayersManager.h"
#include "game/shelter/QuestManager.h"
#include "game/shelter/QuestObjectsManager.h"
#include "game/shelter/RationButtons.h"
#include "game/shelter/RationWarning.h"

namespace game {

void RegisterShelter() {
  auto& r = eng::Registry::Instance();
  // The string is separate from the C++ type, so renaming a class leaves the registered name as it
  // was. Change a string only together with whatever refers to the type by that name.
  r.Register<QuestObjectsManager>("QuestObjectsManager");
  r.Register<PlayerStatus>("PlayerStatus");
  r.Register<PlayersManager>("PlayersManager");
  r.Register<QuestManager>("QuestManager");
  r.Register<DeathNotice>("DeathNotice");
  r.Register<RationWarning>("RationWarning");
  r.Register<RationButtons>("RationButtons");
  r.Register<GameOverSummary>("GameOverSummary");
  r.Register<DayFade>("DayFade");
  r.Register<CrewFigure>("CrewFigure");
}

}  // namespace game
