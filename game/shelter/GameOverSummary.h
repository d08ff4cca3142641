#pragma once
// The game-over panel's figures: how many days the crew held out, counted when
// the panel first opens (the day counter goes on after it), and the best run
// kept across runs. Sits on the panel itself, so it counts the moment the
// panel is shown.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class GameOverSummary : public eng::Component {
 public:
  eng::Ref<eng::Text> daysText;
  eng::Ref<eng::Text> bestText;

  /// Days survived at the first game over in this shelter; -1 before it. Kept
  /// across a trip to the shooter range.
  int survivedDays = -1;

  /// Counts the days at the first opening, keeps the best, writes both texts.
  void OnEnable() override;

  static void Reflect(eng::TypeBuilder<GameOverSummary>& t);
};

}  // namespace game
