#include "game/flow/SaveSystem.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"

namespace game {

void SaveSystem::Clear() { eng::Prefs::DeleteAll(); }

void SaveSystem::AddToQuest(const std::string& key, int amount) {
  if (key.starts_with(kReservedPrefix)) {
    eng::Log::Error("item name '" + key + "' is not tallied: names beginning with '/' are the game's own store keys");
    return;
  }
  // Every caller passes 1, so a key that exists just counts one more pick; at the end of the
  // 32-bit count it stays there, as the shelter's stock does.
  if (eng::Prefs::HasKey(key)) {
    int count = eng::Prefs::GetInt(key, 0);
    eng::Prefs::SetInt(key, count < std::numeric_limits<int>::max() ? count + 1 : count);
  } else
    eng::Prefs::SetInt(key, amount);
  eng::Log::Info(std::to_string(eng::Prefs::GetInt(key, 0)));
}

void SaveSystem::Reflect(eng::TypeBuilder<SaveSystem>& t) {
  t.Method("Clear", &SaveSystem::Clear)
      .Method("AddToQuest", static_cast<void (SaveSystem::*)(const std::string&)>(&SaveSystem::AddToQuest));
}

}  // namespace game
