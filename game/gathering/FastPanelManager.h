#pragma once
// The hand-slot panel: one image per weight unit carried, slot 0 first.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"

namespace game {

class Item;

class FastPanelManager : public eng::Component {
 public:
  /// The hand slots in order; four empty entries until the scene fills them.
  std::vector<eng::Ref<eng::Image>> _fastItem = std::vector<eng::Ref<eng::Image>>(4);
  /// The picture of an empty hand slot.
  eng::Ref<eng::Picture> _freeHands;

  /// Shows the item's picture in slot `index`. An index outside the slots
  /// changes nothing, so a capacity set larger than the panel cannot write past it.
  void AddToPanel(const Item& item, int index);
  /// Shows the empty-hand picture in every slot.
  void ClearPanel();

  static void Reflect(eng::TypeBuilder<FastPanelManager>& t);
};

}  // namespace game
