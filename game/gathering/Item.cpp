/*
 * Registers the item's fields by name so that reflection can reach them.
 */
#include "game/gathering/Item.h"

#include "engine/scene/Registry.h"

namespace game {

void Item::Reflect(eng::TypeBuilder<Item>& t) {
  t.Field("name", &Item::name)
      .Field("image", &Item::image)
      .Field("weight", &Item::weight)
      .Field("enabled", &Item::enabled);
}

}  // namespace game
