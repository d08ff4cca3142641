#pragma once
// The shooter range's two way-out buttons.

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class ShooterMenu : public eng::Component {
 public:
  int shelterScene = 2;
  int menuScene = 0;

  /// Back to the shelter (build index `shelterScene`), which picks up the day and crew it left with.
  void BackToShelter();
  /// Back to the main menu (build index `menuScene`).
  void BackToMenu();

  static void Reflect(eng::TypeBuilder<ShooterMenu>& t);
};

}  // namespace game
