#pragma once
// Says who died and of what ("Clara died of thirst") for a few seconds, once,
// when a crew member goes from alive to dead. The day step runs the death
// step again every day for the dead; only the change is told. Members dead
// when the shelter opens (or back from the range) are not told again.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class PlayersManager;

class DeathNotice : public eng::Component {
 public:
  /// The panel shown while there is news; hidden in the scene.
  eng::Ref<eng::GameObject> notice;
  eng::Ref<eng::Text> message;
  /// The members' name labels, in the crew's order.
  std::vector<eng::Ref<eng::Text>> names;
  float seconds = 4.f;
  /// While this panel is up the notice stays hidden: the end of the run says it all.
  eng::Ref<eng::GameObject> gameOver;

  /// Compares each member with the last frame; tells new deaths, hides old news.
  void Update() override;

  /// What a member whose food and water last stood at these values died of.
  static std::string Cause(int food, int water);

  static void Reflect(eng::TypeBuilder<DeathNotice>& t);

 private:
  struct Seen {
    bool dead = false;
    int food = 0;
    int water = 0;
  };
  eng::Ref<PlayersManager> mCrew;
  std::vector<Seen> mSeen;
  double mHideAt = 0;
};

}  // namespace game
