/*
 * Hands the player's consent answer or deletion request straight to the analytics of the current
 * runtime and keeps no state of its own. A runtime has to exist when one of the actions is called.
 */
#include "game/flow/ConsentChoice.h"

#include "engine/app/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/sdk/AnalyticsHub.h"

namespace game {

void ConsentChoice::Reflect(eng::TypeBuilder<ConsentChoice>& t) {
  t.Method("Yes", &ConsentChoice::Yes).Method("No", &ConsentChoice::No).Method("Delete", &ConsentChoice::Delete);
}

void ConsentChoice::Yes() { eng::Runtime::Current()->analytics().Answer(eng::ConsentAnswer::Yes); }

void ConsentChoice::No() { eng::Runtime::Current()->analytics().Answer(eng::ConsentAnswer::No); }

void ConsentChoice::Delete() { eng::Runtime::Current()->analytics().DeleteData(); }

}  // namespace game
