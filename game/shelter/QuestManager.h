#pragma once
// The shelter screen's day cycle: counts the days from 1, shows the day and
// the stock, advances a day on the player's command (sound, an interstitial
// every fourth day, the crew one day older, game over once all are dead), and
// leads home or on to the shooter scene.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class PlayersManager;
class QuestObjectsManager;

class QuestManager : public eng::Component {
 public:
  static constexpr const char* kAllDead = "All crew members are dead!";

  eng::Ref<eng::GameObject> panelLoading;
  eng::Ref<eng::GameObject> loadingText;
  eng::Ref<eng::GameObject> loadImage;
  eng::Ref<eng::GameObject> panelGameOver;
  float currentFood = 0.f;
  float currentWater = 0.f;
  eng::Ref<eng::Text> dayStatus;
  eng::Ref<eng::Text> foodStatus;
  eng::Ref<eng::Text> waterStatus;
  eng::Ref<eng::Text> textGameOverReason;

  eng::Ref<eng::GameObject> _tasksBoard;
  eng::Ref<eng::GameObject> _panelHomeConfirmation;
  eng::Ref<eng::AudioClip> _pageScroll;
  eng::Ref<eng::GameObject> _butTasks;
  eng::Ref<eng::GameObject> _buttonShooter;

  // Run-time state.
  int _dayCount = 0;
  eng::Ref<eng::AudioSource> _audioSource;
  eng::Ref<PlayersManager> _playersManager;
  eng::Ref<QuestObjectsManager> _questObjectsManager;

  /// Banner, the trace loop, day 1, the look-ups, then the labels (the stock is already restored);
  /// back from the shooter range, then the day and crew as they were.
  void Start() override;

  /// One day on: labels, sound, "Day N" interstitial on multiples of 4, the crew's day, game-over check.
  void NextDay();
  /// Shows the tasks board if hidden, hides it if shown.
  void ButtonTasks();
  /// Hides the tasks board, whatever its state.
  void BackToGame();
  /// Shows the home confirmation panel if hidden, hides it if shown.
  void ButtonHomeConfirmation();
  /// Back to the menu at once; the stock is not written back.
  void ButtonHome();
  /// Loading panel, stock saved, then the shooter scene in the background.
  void ButtonShooter();
  /// Adds `amount` to the food stock and rewrites the labels. No game limit either way; a sum past
  /// the 32-bit range stays at its end.
  void OperateFood(int amount);
  /// As OperateFood, for the water stock.
  void OperateWater(int amount);
  /// The food stock.
  int CheckFood() const;
  /// The water stock.
  int CheckWater() const;
  /// Rewrites the day, water and food labels, in that order.
  void UpdateUI();

  static void Reflect(eng::TypeBuilder<QuestManager>& t);

 private:
  void ShowAds(const std::string& placement);
  void GameOver(const std::string& reason);
  void CheckGameOver();
  /// Back from the shooter range: the day and the crew as the player left them.
  void RestoreVisit();
  eng::Sequence ShelterAnimationLoop();
  eng::Sequence LoadingSequence();
};

}  // namespace game
