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
#include "engine/scene/Registry.h"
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

  /// Banner, the trace loop, day 1, the look-ups, then the labels (the stock is already restored).
  void Start() override;

  /// One day on: labels, sound, "Day N" interstitial on multiples of 4, the crew's day, game-over check.
  void NextDay();
  void ButtonTasks();
  void BackToGame();
  void ButtonHomeConfirmation();
  /// Back to the menu at once; the stock is not written back.
  void ButtonHome();
  /// Loading panel, stock saved, then the shooter scene in the background.
  void ButtonShooter();
  /// Adds `amount` (unbounded) to the food stock and rewrites the labels.
  void OperateFood(int amount);
  void OperateWater(int amount);
  int CheckFood() const;
  int CheckWater() const;
  /// Rewrites the day, water and food labels, in that order.
  void UpdateUI();

  static void Reflect(eng::TypeBuilder<QuestManager>& t);

 private:
  void ShowAds(const std::string& placement);
  void GameOver(const std::string& reason);
  void CheckGameOver();
  eng::Sequence ShelterAnimationLoop();
  eng::Sequence LoadingSequence();
};

}  // namespace game
