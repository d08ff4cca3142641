#pragma once
// The gathering scene's progress tally: wipes the store when a run begins and
// counts every picked item under its name.

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class SaveSystem : public eng::Component {
 public:
  /// Store keys the game keeps for itself begin with this; no item is tallied under one.
  static constexpr char kReservedPrefix = '/';

  /// Deletes every key of the progress store, the first-open and consent flags included.
  void Clear();
  /// Adds one under `key` when it exists (not `amount`), otherwise writes `amount`;
  /// then reads the key back and writes the value to the debug log.
  void AddToQuest(const std::string& key, int amount);
  /// One pick under `key`, as the gathering scene tallies it (what a button or script calls).
  void AddToQuest(const std::string& key) { AddToQuest(key, 1); }

  static void Reflect(eng::TypeBuilder<SaveSystem>& t);
};

}  // namespace game
