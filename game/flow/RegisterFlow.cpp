/*
 * Enters the flow components in the engine's registry, each under a string name, through one call
 * to RegisterFlow.
 */
#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/flow/AppInfo.h"
#include "game/flow/BestResultLabel.h"
#include "game/flow/ButtonClicks.h"
#include "game/flow/ConsentChoice.h"
#include "game/flow/ConsentNotice.h"
#include "game/flow/GDPR.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SettingsPanel.h"

namespace game {

// Each string repeats its class name by hand, so renaming a class does not change the name it is
// registered under; a component added to this group needs its own line here.
void RegisterFlow() {
  [[maybe_unused]] auto& r = eng::Registry::Instance();
  r.Register<AppInfo>("AppInfo");
  r.Register<GameManager>("GameManager");
  r.Register<GDPR>("GDPR");
  r.Register<ConsentChoice>("ConsentChoice");
  r.Register<ConsentNotice>("ConsentNotice");
  r.Register<SettingsPanel>("SettingsPanel");
  r.Register<SaveSystem>("SaveSystem");
  r.Register<BestResultLabel>("BestResultLabel");
  r.Register<ButtonClicks>("ButtonClicks");
}

}  // namespace game
