/*
 * Drives the menu by switching scene objects on and off and by calling the ads and analytics
 * services through their static instances, which must exist before Start runs. Start sets off a
 * menu loop that renews itself. ButtonStartLevel leaves the menu: it swaps the screens, handles
 * the ads, resets the preference store and requests the next scene last. The rate, more-games and
 * privacy buttons open an address and log an event.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

namespace game {

namespace {
// Android's store scheme: ButtonRate appends the app's own identifier, ButtonMoreGames the package
// id it is given.
const char* const kStorePrefix = "market://details?id=";
}

void GameManager::Reflect(eng::TypeBuilder<GameManager>& t) {
  t.Field("screen1", &GameManager::screen1)
      .Field("screen2", &GameManager::screen2)
      .Field("panelMainMenu", &GameManager::panelMainMenu)
      .Field("panelModes", &GameManager::panelModes)
      .Field("panelSettings", &GameManager::panelSettings)
      .Field("crossPromoButton1", &GameManager::crossPromoButton1)
      .Field("crossPromoButton2", &GameManager::crossPromoButton2)
      .Field("loadImage", &GameManager::loadImage)
      .Field("loadingText", &GameManager::loadingText)
      .Method("ButtonStartLevel", &GameManager::ButtonStartLevel)
      .Method("ButtonModes", &GameManager::ButtonModes)
      .Method("ButtonBack", &GameManager::ButtonBack)
      .Method("ButtonRate", &GameManager::ButtonRate)
      .Method("ButtonMoreGames", &GameManager::ButtonMoreGames)
      .Method("ButtonPrivacy", &GameManager::ButtonPrivacy)
      .Method("ButtonVK", &GameManager::ButtonVK)
      .Method("ButtonYouTube", &GameManager::ButtonYouTube);
}

void GameManager::Start() {
  Analytics::instance->LogEvent("StarApp", "App is started");
  AdsManager::instance->ShowBanner();
  StartSequence(MenuAnimationLoop(), "MenuAnimationLoop");
}

// One lap lasts about 1.6 seconds, two waits of 0.8 with the log line between them, and then
// starts its successor under the same name.
eng::Sequence GameManager::MenuAnimationLoop() {
  co_await eng::WaitForSeconds(0.8);
  eng::Log::Debug("GameManager: menu animation step");
  co_await eng::WaitForSeconds(0.8);
  // A fresh sequence each lap, so no coroutine frame grows with the menu's life.
  StartSequence(MenuAnimationLoop(), "MenuAnimationLoop");
}

eng::Sequence GameManager::LoadingSequence() {
  Analytics::instance->LogEvent("LoadingStart", "Start of process of loading");
  eng::Log::Debug("GameManager: loading animation step");
  co_await eng::WaitForSeconds(1.0);
}

void GameManager::ButtonStartLevel(int buildIndex) {
  screen1->SetActive(false);
  screen2->SetActive(true);
  AdsManager::instance->ShowInterstitial();
  StartSequence(LoadingSequence(), "LoadingSequence");
  AdsManager::instance->HideBanner();
  // The wipe must come before the write below, or it would delete "NewGame" as well; both come
  // before the load request, so the store is already reset when the next scene is asked for.
  eng::Prefs::DeleteAll();
  eng::Prefs::SetInt("NewGame", 1);
  eng::SceneManager::LoadSceneAsync(buildIndex);
}

void GameManager::ButtonModes() {
  panelMainMenu->SetActive(false);
  panelModes->SetActive(true);
}

void GameManager::ButtonBack() {
  panelModes->SetActive(false);
  panelMainMenu->SetActive(true);
}

void GameManager::ButtonRate() {
  eng::Application::OpenURL(kStorePrefix + eng::Application::identifier());
  Analytics::instance->LogEvent("Rate", "Menu");
}

void GameManager::ButtonMoreGames(std::string packageId) {
  eng::Application::OpenURL(kStorePrefix + packageId);
  Analytics::instance->LogEvent("MoreGames", packageId);
}

void GameManager::ButtonPrivacy(std::string url) {
  Analytics::instance->LogEvent("Privacy", url);
  eng::Application::OpenURL(url);
}

void GameManager::ButtonVK() { Analytics::instance->LogEvent("Social", "VK"); }

void GameManager::ButtonYouTube(std::string /*url*/) {}

}  // namespace game
