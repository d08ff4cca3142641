/*
 * Each late update sets the canvas's enabled flag to the opposite of the panel's active state,
 * writing it just when they differ.
 */
#include "engine/ui/GiveWay.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"

namespace eng {

void GiveWay::LateUpdate() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas || !panel) return;
  bool shown = !panel->activeInHierarchy();
  if (canvas->IsEnabled() != shown) canvas->SetEnabled(shown);
}

void GiveWay::Reflect(TypeBuilder<GiveWay>& t) { t.Field("panel", &GiveWay::panel); }

}  // namespace eng
