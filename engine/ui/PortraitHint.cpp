/*
 * Compares the screen's two sides each late update and switches the target when its own active
 * flag disagrees; a square screen counts as landscape.
 */
#include "engine/ui/PortraitHint.h"

#include "engine/scene/Registry.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void PortraitHint::LateUpdate() {
  auto* ui = UiSystem::Current();
  if (!ui || !target) return;
  glm::ivec2 screen = ui->ScreenSize();
  bool portrait = screen.y > screen.x;
  if (target->activeSelf() != portrait) target->SetActive(portrait);
}

void PortraitHint::Reflect(TypeBuilder<PortraitHint>& t) { t.Field("target", &PortraitHint::target); }

}  // namespace eng
