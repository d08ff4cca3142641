#pragma once
// The crew of four, in a fixed order: ages them a day at a time and tells the
// day cycle when all four are dead.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "game/shelter/PlayerStatus.h"

namespace game {

class PlayersManager : public eng::Component {
 public:
  /// How many crew members the all-dead test looks at.
  static constexpr int kCrewSize = 4;

  /// The crew, in the order the day step goes through them.
  std::vector<eng::Ref<PlayerStatus>> _playerStatus;

  /// Each member in array order: one day older, then its status check.
  void NextDay();
  /// True when members 0 to 3 are all dead; logs their flags as "True True True False".
  /// A member the array does not hold counts as dead.
  bool CheckAlive() const;

  static void Reflect(eng::TypeBuilder<PlayersManager>& t);
};

}  // namespace game
