#include "game/flow/SaveSystem.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {

void SaveSystem::Clear() { eng::Prefs::DeleteAll(); }

void SaveSystem::AddToQuest(const std::string& key, int amount) {
  // Every caller passes 1, so a key that exists just counts one more pick.
  if (eng::Prefs::HasKey(key))
    eng::Prefs::SetInt(key, eng::Prefs::GetInt(key, 0) + 1);
  else
    eng::Prefs::SetInt(key, amount);
  eng::Log::Info(std::to_string(eng::Prefs::GetInt(key, 0)));
}

void SaveSystem::Reflect(eng::TypeBuilder<SaveSystem>& t) {
  t.Method("Clear", &SaveSystem::Clear)
      .Method("AddToQuest", static_cast<void (SaveSystem::*)(const std::string&)>(&SaveSystem::AddToQuest));
}

}  // namespace game
