/*
 * Passes the identifier configured in the scene to the host, or warns and leaves the current one
 * in place when none is set.
 */
#include "game/flow/AppInfo.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace game {

void AppInfo::Reflect(eng::TypeBuilder<AppInfo>& t) { t.Field("packageIdentifier", &AppInfo::packageIdentifier); }

void AppInfo::Awake() {
  if (packageIdentifier.empty()) {
    eng::Log::Warning("AppInfo on '" + gameObject().Path() + "': packageIdentifier is empty, keeping " +
                      eng::Application::identifier());
    return;
  }
  // Without a host the identifier is dropped silently.
  if (auto* host = eng::Application::Host()) host->SetIdentifier(packageIdentifier);
}

}  // namespace game
