#pragma once
// The record on every pickable object: what it is, how it looks in the hands
// and how many hand slots it takes. It has no behaviour of its own.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Picture.h"

namespace game {

class Item : public eng::Component {
 public:
  /// The kind of the item and the key its pick is tallied under ("Food", "Radio").
  std::string name;
  /// Shown in every hand slot the item occupies.
  eng::Ref<eng::Picture> image;
  /// Weight units, and so hand slots, the item takes; 0 or less takes none.
  int weight = 0;
  /// Set per object by the designer; nothing reads it.
  int enabled = 0;

  static void Reflect(eng::TypeBuilder<Item>& t);
};

}  // namespace game
