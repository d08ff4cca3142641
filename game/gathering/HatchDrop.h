#pragma once
// What the player puts into the shelter drops down the hatch: for each item
// that leaves the hands, its model falls from the hatch into the shaft and is
// gone. Only a sight: the put itself (tally, empty hands, sound) has happened
// before, and entering the shelter never waits for a fall.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Model.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Picture.h"

namespace game {

class GameSceneManager;

class HatchDrop : public eng::Component {
 public:
  /// One entry a kind of item, told by its hand-slot picture: the model that
  /// falls, its scale, and how many slots the item takes.
  std::vector<eng::Ref<eng::Picture>> pictures;
  std::vector<eng::Ref<eng::Model>> models;
  std::vector<glm::vec3> scales;
  std::vector<int> weights;
  /// How far an item falls from this object's position before it is gone.
  float depth = 2.4f;

  /// Items in the air now.
  int Falling() const { return int(mFalls.size()); }

  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<HatchDrop>& t);

 private:
  int KindOf(const eng::Picture* picture) const;
  void Drop(int kind, int order);

  struct Fall {
    eng::Ref<eng::GameObject> object;
    float speed = 0.f;
    float fallen = 0.f;
    glm::vec3 spin{0.f};
  };
  eng::Ref<GameSceneManager> mManager;
  std::vector<const eng::Picture*> mHeld;  // the slots' pictures while something is carried
  int mCarried = 0;
  std::vector<Fall> mFalls;
};

}  // namespace game
