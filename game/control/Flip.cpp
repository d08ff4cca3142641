#include "game/control/Flip.h"

#include "engine/core/Transform.h"

namespace game {

void Flip::ThisFlip() { transform().localScale.x = -transform().localScale.x; }

}  // namespace game
