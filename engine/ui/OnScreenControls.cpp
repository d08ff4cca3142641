/*
 * Caches the UI system's answer and releases held pointers just on the change from shown to
 * hidden.
 */
#include "engine/ui/OnScreenControls.h"

#include "engine/ui/UiSystem.h"

namespace eng {

void OnScreenControls::Refresh() {
  UiSystem* ui = UiSystem::Current();
  bool shown = !ui || ui->OnScreenControlsWanted();
  if (shown == mShown) return;
  mShown = shown;
  if (!mShown && ui) ui->ReleaseUnder(gameObject());
}

}  // namespace eng
