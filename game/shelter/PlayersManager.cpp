#include "game/shelter/PlayersManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace game {

void PlayersManager::NextDay() {
  for (auto& member : _playerStatus) {
    member->NextDay();
    member->CheckStatus();
  }
}

bool PlayersManager::CheckAlive() const {
  std::string line;
  bool allDead = true;
  for (int i = 0; i < kCrewSize; ++i) {
    // A short crew list must not read past its end; a missing member cannot be alive.
    bool dead = std::size_t(i) >= _playerStatus.size() || _playerStatus[i]->deathStatus;
    allDead = allDead && dead;
    if (i > 0) line += ' ';
    line += dead ? "True" : "False";
  }
  eng::Log::Info(line);
  return allDead;
}

void PlayersManager::Reflect(eng::TypeBuilder<PlayersManager>& t) {
  t.Field("_playerStatus", &PlayersManager::_playerStatus)
      .Method("NextDay", &PlayersManager::NextDay)
      .Method("CheckAlive", &PlayersManager::CheckAlive);
}

}  // namespace game
