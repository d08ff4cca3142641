/*
 * Mirrors an object by negating its x scale, and offers that action by name through reflection.
 */
#include "game/control/Flip.h"

#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace game {

void Flip::ThisFlip() { transform().localScale.x = -transform().localScale.x; }

void Flip::Reflect(eng::TypeBuilder<Flip>& t) { t.Method("ThisFlip", &Flip::ThisFlip); }

}  // namespace game
