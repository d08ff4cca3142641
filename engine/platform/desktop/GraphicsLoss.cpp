/*
 * Discards the callback without storing it, so nothing calls it.
 */
#include "engine/platform/GraphicsLoss.h"

namespace eng {

void GraphicsLoss::Watch(std::function<void()>) {}

}  // namespace eng
