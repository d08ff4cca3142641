/*
 * Carries the shelter's state across scene loads through the preference store. Save writes the
 * values, MarkReturn sets a flag, and a later Restore reads the values only if that flag is set.
 */
#include "game/shelter/ShelterVisit.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/shelter/PlayersManager.h"

namespace game {

std::string ShelterVisit::MemberKey(int index, const std::string& what) {
  // Member 2's food is kept under "/shelter/crew/2/food".
  return "/shelter/crew/" + std::to_string(index) + "/" + what;
}

void ShelterVisit::Save(int day, int survived, const PlayersManager& crew) {
  eng::Prefs::SetInt(kDayKey, day);
  eng::Prefs::SetInt(kSurvivedKey, survived);
  for (std::size_t i = 0; i < crew._playerStatus.size(); ++i) {
    const PlayerStatus& m = *crew._playerStatus[i];
    eng::Prefs::SetInt(MemberKey(int(i), "food"), m.foodStatus);
    eng::Prefs::SetInt(MemberKey(int(i), "water"), m.waterStatus);
    eng::Prefs::SetInt(MemberKey(int(i), "dead"), m.deathStatus ? 1 : 0);
  }
}

void ShelterVisit::MarkReturn() { eng::Prefs::SetInt(kReturnKey, 1); }

bool ShelterVisit::Restore(int& day, int& survived, PlayersManager& crew) {
  if (eng::Prefs::GetInt(kReturnKey, 0) != 1) return false;
  // Cleared before the day is looked for, so one mark allows one attempt, even when nothing was
  // saved.
  eng::Prefs::SetInt(kReturnKey, 0);
  if (!eng::Prefs::HasKey(kDayKey)) return false;
  day = eng::Prefs::GetInt(kDayKey, 1);
  survived = eng::Prefs::GetInt(kSurvivedKey, -1);
  for (std::size_t i = 0; i < crew._playerStatus.size(); ++i) {
    int n = int(i);
    // Save writes "dead" last for each member, so finding it means food and water were written
    // too. A member without it keeps its present values.
    if (!eng::Prefs::HasKey(MemberKey(n, "dead"))) continue;
    PlayerStatus& m = *crew._playerStatus[i];
    m.Restore(eng::Prefs::GetInt(MemberKey(n, "food"), m.foodStatus),
              eng::Prefs::GetInt(MemberKey(n, "water"), m.waterStatus),
              eng::Prefs::GetInt(MemberKey(n, "dead"), 0) != 0);
  }
  eng::Log::Info("Shelter: back from the range on day " + std::to_string(day));
  return true;
}

}  // namespace game
