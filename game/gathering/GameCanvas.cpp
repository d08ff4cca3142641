/*
 * Runs the gathering scene's countdown on two tracks: Update subtracts the frame time and fires
 * the time-out once, while TimerTick rewrites the label about once a second. After the time-out
 * timeLeft keeps falling below zero and timerRunning stays false; CountdownTicks reads both fields
 * to know when to stop. The game-over buttons report to analytics and show an ad or open the
 * store, and the back button then loads the menu scene.
 */
#include "game/gathering/GameCanvas.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "game/gathering/GeneralNumberFormat.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

namespace game {

std::string GameCanvas::TimerText(float seconds, const eng::Culture& culture) {
  std::string text = GeneralNumberFormat::Format(seconds, culture);
  // The text is cut at its first comma from index 1 on: "59,98" becomes "59", and a text without
  // one is returned whole.
  if (std::size_t comma = text.find(',', 1); comma != std::string::npos) text.resize(comma);
  return text;
}

void GameCanvas::Start() {
  AdsManager::instance->HideBanner();
  StartSequence(TimerTick(), "TimerTick");
}

void GameCanvas::Update() {
  timeLeft -= eng::Time::deltaTime();
  // Strictly below 0: a clock that lands on 0 exactly has not run out yet.
  if (timeLeft < 0.f && timerRunning) {
    // Cleared so that the time-out fires once, although timeLeft stays negative on the frames that
    // follow.
    timerRunning = false;
    GameOver();
  }
}

void GameCanvas::GameOver() {
  AdsManager::instance->ShowBanner("GameOver_Home");
  panelGameOver->SetActive(true);
  aSource->clip = aClip;
  aSource->volume = kTimeOutVolume;
  aSource->Play();
}

eng::Sequence GameCanvas::TimerTick() {
  // The label is taken from timeLeft, not counted down here, so a late tick cannot make the shown
  // time drift.
  textTimer->text = TimerText(timeLeft, eng::Culture::Current());
  eng::Log::Debug("GameCanvas: timer tick");
  co_await eng::WaitForSeconds{1.0};
  StartSequence(TimerTick(), "TimerTick");
}

void GameCanvas::ButtonEndGameBack() {
  Analytics::instance->LogEvent("ShowAds", "GameOverNonscip");
  AdsManager::instance->ShowInterstitial();
  eng::SceneManager::LoadScene(kMenuScene);
}

void GameCanvas::ButtonEndGameRevive() {
  Analytics::instance->LogEvent("ShowAds", "Revive");
  AdsManager::instance->ShowInterstitial();
}

void GameCanvas::ButtonRate() {
  eng::Application::OpenURL("market://details?id=" + eng::Application::identifier());
  Analytics::instance->LogEvent("Rate", "DeathScreen");
}

void GameCanvas::Reflect(eng::TypeBuilder<GameCanvas>& t) {
  t.Field("panelGameOver", &GameCanvas::panelGameOver)
      .Field("textTimer", &GameCanvas::textTimer)
      .Field("textTake", &GameCanvas::textTake)
      .Field("timeLeft", &GameCanvas::timeLeft)
      .Field("aSource", &GameCanvas::aSource)
      .Field("aClip", &GameCanvas::aClip)
      .Field("timerRunning", &GameCanvas::timerRunning)
      .Method("ButtonEndGameBack", &GameCanvas::ButtonEndGameBack)
      .Method("ButtonEndGameRevive", &GameCanvas::ButtonEndGameRevive)
      .Method("ButtonRate", &GameCanvas::ButtonRate);
}

}  // namespace game
