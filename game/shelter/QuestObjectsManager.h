#pragma once
// The shelter's stock and scenery, restored from the progress store when the
// shelter scene is created: that many food and water objects on the shelves,
// and every other object whose name was tallied in the gathering run.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class QuestObjectsManager : public eng::Component {
 public:
  /// Food objects, shown from index 0 up; all hidden in the scene as loaded.
  std::vector<eng::Ref<eng::GameObject>> food;
  /// Water objects, likewise.
  std::vector<eng::Ref<eng::GameObject>> water;
  /// Other objects, each shown when the store holds a key equal to its object name.
  std::vector<eng::Ref<eng::GameObject>> otherOjects;

  /// Food units in stock; read from "Food" at creation, lowered by rations.
  int _foodLeft = 0;
  /// Water units in stock; read from "Water" at creation.
  int _waterLeft = 0;

  /// Reads the stock and shows its objects, before any shelter component starts.
  void Awake() override;

  /// Writes the stock under "Food" and "Water" and 1 under each shown other
  /// object's name (its own flag, not its parents'). Deletes nothing.
  void SaveQuestObjects();

  static void Reflect(eng::TypeBuilder<QuestObjectsManager>& t);

 private:
  void ShowQuestObjects();
};

}  // namespace game
