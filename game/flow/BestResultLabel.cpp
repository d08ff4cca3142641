/*
 * Fills the label whenever its object is enabled, so a result recorded in the meantime appears the
 * next time it is shown.
 */
#include "game/flow/BestResultLabel.h"

#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "game/flow/BestResult.h"

namespace game {

void BestResultLabel::OnEnable() {
  auto* label = GetComponent<eng::Text>();
  if (!label) return;
  int best = BestResult::Read(BestResult::DefaultPath());
  // A best of 1 reads "Best: 1 day survived", 0 uses "days", and -1 clears the text.
  label->text = best < 0 ? "" : "Best: " + std::to_string(best) + (best == 1 ? " day" : " days") + " survived";
}

void BestResultLabel::Reflect(eng::TypeBuilder<BestResultLabel>&) {}

}  // namespace game
