/*
 * Fills in the game-over panel when it is enabled. The day figure is fixed at the first opening,
 * and later openings reuse it for both the label and the best result.
 */
#include "game/shelter/GameOverSummary.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/flow/BestResult.h"
#include "game/shelter/QuestManager.h"

namespace game {

namespace {
std::string Days(int n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }
}  // namespace

void GameOverSummary::OnEnable() {
  // Zero or more means the figure was already counted, or put back by QuestManager on return from
  // the range, so the current day count is ignored.
  if (survivedDays < 0) {
    auto* quest = eng::FindObjectOfType<QuestManager>();
    // The crew dies in the step that starts day N: they lived through N - 1 days.
    survivedDays = quest ? std::max(0, quest->_dayCount - 1) : 0;
  }
  int best = BestResult::Record(BestResult::DefaultPath(), survivedDays);
  if (daysText) daysText->text = "Days survived: " + std::to_string(survivedDays);
  if (bestText) bestText->text = "Best: " + Days(best);
}

void GameOverSummary::Reflect(eng::TypeBuilder<GameOverSummary>& t) {
  t.Field("daysText", &GameOverSummary::daysText)
      .Field("bestText", &GameOverSummary::bestText)
      .Field("survivedDays", &GameOverSummary::survivedDays);
}

}  // namespace game
