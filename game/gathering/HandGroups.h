#pragma once
// Frames that group the hand slots one item takes, so a weight-2 item in two
// slots reads as one item, not two. It follows the hands' fill: each rise of
// the carried weight is one item over those slots; a put empties them all.
// The slots' pictures stay as the panel sets them. The frames live on a canvas
// drawn beneath the HUD; their own rect follows the panel's, and their canvas
// scales as the panel's does, so a new layout of the slots needs nothing here.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace game {

class GameSceneManager;
class FastPanelManager;

class HandGroups : public eng::Component {
 public:
  std::vector<eng::Ref<eng::RectTransform>> frames;  ///< one per item that can be held at once
  eng::Ref<eng::RectTransform> panel;                ///< the hand slots' panel
  float padding = 4.f;                               ///< canvas units around the grouped slots

  // Run-time state; scripts and tests read it.
  int groups = 0;  ///< items shown framed now

  void Start() override;
  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<HandGroups>& t);

 private:
  void Follow();
  void Layout();

  eng::Ref<GameSceneManager> mManager;
  eng::Ref<FastPanelManager> mPanel;
  int mCarried = 0;
  std::vector<std::pair<int, int>> mSpans;  // first slot, slot count
};

}  // namespace game
