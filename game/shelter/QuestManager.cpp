/*
 * Runs the shelter's day cycle and the ways out of the scene. NextDay raises the count, ages the
 * crew through PlayersManager and then tests for game over. The stock itself lives in
 * QuestObjectsManager; ration buttons reach it through the Check and Operate methods here, which
 * also keep the labels current. Leaving for the shooter saves stock, day and crew, and Start puts
 * the day and crew back once its look-ups are done.
 */
#include "game/shelter/QuestManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"
#include "game/shelter/GameOverSummary.h"
#include "game/shelter/PlayersManager.h"
#include "game/shelter/QuestObjectsManager.h"
#include "game/shelter/ShelterVisit.h"

namespace game {
namespace {
constexpr int kMenuScene = 0;
constexpr const char* kShooterScene = "3_Shooter";
constexpr const char* kTrace = "Shelter: tick";

// The stock has no game limit, but it is a 32-bit count: a sum past its ends stays at the end
// instead of wrapping round to the other sign.
void AddToStock(int& stock, int amount) {
  // Widened before adding, so the sum itself cannot overflow: 2147483647 + 1 is held as 2147483648
  // and then clamped back to 2147483647.
  std::int64_t sum = std::int64_t(stock) + amount;
  stock = int(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void QuestManager::Start() {
  AdsManager::instance->ShowBanner("Start_Quest");
  StartSequence(ShelterAnimationLoop(), "ShelterAnimationLoop");
  // The day for a fresh visit; RestoreVisit, at the end of Start, can replace it with a saved one.
  _dayCount = 1;
  _audioSource.Reset(GetComponent<eng::AudioSource>());
  _playersManager.Reset(eng::FindObjectOfType<PlayersManager>());
  _questObjectsManager.Reset(eng::FindObjectOfType<QuestObjectsManager>());
  // Reads the stock through the manager found just above, so it cannot move ahead of the look-ups.
  UpdateUI();
  // Hands the crew found above to ShelterVisit, so it too depends on the look-ups.
  RestoreVisit();
}

void QuestManager::RestoreVisit() {
  // -1 stands for a run that has not ended, the same mark GameOverSummary uses.
  int survived = -1;
  if (!ShelterVisit::Restore(_dayCount, survived, *_playersManager)) return;
  // Has to be set before CheckGameOver opens the panel. Otherwise GameOverSummary would find -1 on
  // opening and count again from the current day, which goes on rising after the crew's death.
  if (auto* summary = eng::FindObjectOfType<GameOverSummary>(true)) summary->survivedDays = survived;
  // The labels still show what Start wrote before the restore.
  UpdateUI();
  // Reopens the panel only for a run that had already ended when the player left.
  if (survived >= 0) CheckGameOver();
}

eng::Sequence QuestManager::ShelterAnimationLoop() {
  eng::Log::Debug(kTrace);
  co_await eng::WaitForSeconds(1.0);
  // Each pass starts its successor and then ends, which repeats the trace about once a second
  // without a loop inside the sequence.
  StartSequence(ShelterAnimationLoop(), "ShelterAnimationLoop");
}

eng::Sequence QuestManager::LoadingSequence() {
  eng::Log::Debug("Shelter: loading the shooter");
  co_await eng::WaitForSeconds(1.0);
}

void QuestManager::UpdateUI() {
  dayStatus->text = "Day: " + std::to_string(_dayCount);
  waterStatus->text = "Water: " + std::to_string(_questObjectsManager->_waterLeft);
  foodStatus->text = "Food: " + std::to_string(_questObjectsManager->_foodLeft);
}

void QuestManager::NextDay() {
  // Days go on after the game over; at the end of the 32-bit count they stay there.
  if (_dayCount < std::numeric_limits<int>::max()) _dayCount += 1;
  UpdateUI();
  eng::Log::Debug(kTrace);
  _audioSource->clip = _pageScroll;
  _audioSource->Play();
  // Tests the count after it was raised, so the step from day 3 to day 4 is the first to show an
  // ad, then 8, 12 and so on.
  if (_dayCount % 4 == 0) {
    std::string day = "Day " + std::to_string(_dayCount);
    eng::Log::Info(day);
    ShowAds(day);
  }
  // The crew ages before the test below, so a last death ends the run on the same day step.
  _playersManager->NextDay();
  CheckGameOver();
}

void QuestManager::CheckGameOver() {
  // Despite its name, CheckAlive returns true when the whole crew is dead. It also stays true on
  // later days, so each further day step opens the panel again with the same reason.
  if (_playersManager->CheckAlive()) GameOver(kAllDead);
}

void QuestManager::GameOver(const std::string& reason) {
  // Showing the panel is also what makes the GameOverSummary on it count the days and record the
  // best.
  panelGameOver->SetActive(true);
  textGameOverReason->text = reason;
}

void QuestManager::ShowAds(const std::string& placement) {
  Analytics::instance->LogEvent("ShowAds", placement);
  AdsManager::instance->ShowInterstitial();
}

void QuestManager::ButtonTasks() { _tasksBoard->SetActive(!_tasksBoard->activeSelf()); }

void QuestManager::BackToGame() { _tasksBoard->SetActive(false); }

void QuestManager::ButtonHomeConfirmation() {
  _panelHomeConfirmation->SetActive(!_panelHomeConfirmation->activeSelf());
}

// Unlike ButtonShooter, this saves neither the stock nor the day and crew.
void QuestManager::ButtonHome() {
  ShowAds("Scene3 - Back To Menu");
  eng::SceneManager::LoadScene(kMenuScene);
}

void QuestManager::ButtonShooter() {
  Analytics::instance->LogEvent("LoadingShooter", "Start of process of loading");
  panelLoading->SetActive(true);
  // This sequence only logs and waits a second; the steps below do not wait for it.
  StartSequence(LoadingSequence(), "LoadingSequence");
  ShowAds(kShooterScene);
  // The stock goes to the preferences, and the day and crew to ShelterVisit. Both saves are made
  // before the scene change is requested, while the managers they read from are still in place.
  _questObjectsManager->SaveQuestObjects();
  auto* summary = eng::FindObjectOfType<GameOverSummary>(true);
  // Passing -1 when there is no summary records that no game over has been counted, so
  // RestoreVisit will not reopen the panel.
  ShelterVisit::Save(_dayCount, summary ? summary->survivedDays : -1, *_playersManager);
  eng::SceneManager::LoadSceneAsync(kShooterScene);
}

// Negative amounts take from the stock, and nothing here stops it from going below zero.
// PlayerStatus therefore asks CheckFood for at least 1 before it passes -1.
void QuestManager::OperateFood(int amount) {
  AddToStock(_questObjectsManager->_foodLeft, amount);
  UpdateUI();
}

void QuestManager::OperateWater(int amount) {
  AddToStock(_questObjectsManager->_waterLeft, amount);
  UpdateUI();
}

int QuestManager::CheckFood() const { return _questObjectsManager->_foodLeft; }

int QuestManager::CheckWater() const { return _questObjectsManager->_waterLeft; }

void QuestManager::Reflect(eng::TypeBuilder<QuestManager>& t) {
  t.Field("panelLoading", &QuestManager::panelLoading)
      .Field("loadingText", &QuestManager::loadingText)
      .Field("loadImage", &QuestManager::loadImage)
      .Field("panelGameOver", &QuestManager::panelGameOver)
      .Field("currentFood", &QuestManager::currentFood)
      .Field("currentWater", &QuestManager::currentWater)
      .Field("dayStatus", &QuestManager::dayStatus)
      .Field("foodStatus", &QuestManager::foodStatus)
      .Field("waterStatus", &QuestManager::waterStatus)
      .Field("textGameOverReason", &QuestManager::textGameOverReason)
      .Field("_tasksBoard", &QuestManager::_tasksBoard)
      .Field("_panelHomeConfirmation", &QuestManager::_panelHomeConfirmation)
      .Field("_pageScroll", &QuestManager::_pageScroll)
      .Field("_butTasks", &QuestManager::_butTasks)
      .Field("_buttonShooter", &QuestManager::_buttonShooter)
      .Field("_dayCount", &QuestManager::_dayCount)
      .Field("_audioSource", &QuestManager::_audioSource)
      .Field("_playersManager", &QuestManager::_playersManager)
      .Field("_questObjectsManager", &QuestManager::_questObjectsManager)
      .Method("NextDay", &QuestManager::NextDay)
      .Method("ButtonTasks", &QuestManager::ButtonTasks)
      .Method("BackToGame", &QuestManager::BackToGame)
      .Method("ButtonHomeConfirmation", &QuestManager::ButtonHomeConfirmation)
      .Method("ButtonHome", &QuestManager::ButtonHome)
      .Method("ButtonShooter", &QuestManager::ButtonShooter)
      .Method("OperateFood", &QuestManager::OperateFood)
      .Method("OperateWater", &QuestManager::OperateWater)
      .Method("CheckFood", &QuestManager::CheckFood)
      .Method("CheckWater", &QuestManager::CheckWater)
      .Method("UpdateUI", &QuestManager::UpdateUI);
}

}  // namespace game
