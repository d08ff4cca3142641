/*
 * Puts pictures into the panel's hand slots: an item's into one slot, or the empty-hand one into
 * all of them.
 */
#include "game/gathering/FastPanelManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "game/gathering/Item.h"

namespace game {

void FastPanelManager::AddToPanel(const Item& item, int index) {
  // Compared while still signed: a negative index cast to size_t would become a huge one.
  if (index < 0 || index >= int(_fastItem.size())) {
    eng::Log::Warning("FastPanelManager: no hand slot " + std::to_string(index) + " for '" + item.name + "' (" +
                      std::to_string(_fastItem.size()) + " slots)");
    return;
  }
  _fastItem[std::size_t(index)]->image = item.image;
}

void FastPanelManager::ClearPanel() {
  // The slots must be assigned by now, as each is written without a null check.
  for (auto& slot : _fastItem) slot->image = _freeHands;
}

void FastPanelManager::Reflect(eng::TypeBuilder<FastPanelManager>& t) {
  t.Field("_fastItem", &FastPanelManager::_fastItem)
      .Field("_freeHands", &FastPanelManager::_freeHands)
      .Method("ClearPanel", &FastPanelManager::ClearPanel);
}

}  // namespace game
