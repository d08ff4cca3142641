#pragma once
// The main menu: reports the app start and shows the banner each time the
// menu opens, switches between the main and modes panels, opens the store,
// more-games and privacy links, and starts a new run (loading screen,
// interstitial, wiped progress, "NewGame" = 1, background load).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class GameManager : public eng::Component {
 public:
  // Scene-editor references.
  eng::Ref<eng::GameObject> screen1;            ///< the menu screen; hidden when a run starts
  eng::Ref<eng::GameObject> screen2;            ///< the loading screen; the scene holds it hidden
  eng::Ref<eng::GameObject> panelMainMenu;      ///< the main panel of the menu screen
  eng::Ref<eng::GameObject> panelModes;         ///< shown instead of the main panel
  eng::Ref<eng::GameObject> panelSettings;      ///< the settings panel (its own component drives it)
  eng::Ref<eng::GameObject> crossPromoButton1;  ///< cross-promotion buttons, for the scene only
  eng::Ref<eng::GameObject> crossPromoButton2;
  eng::Ref<eng::Image> loadImage;   ///< part of the loading screen, left as the scene made it
  eng::Ref<eng::Text> loadingText;  ///< part of the loading screen, left as the scene made it

  /// Reports "StarApp", shows the banner, starts the menu animation loop.
  void Start() override;

  /// Starts a new run: loading screen, interstitial, "LoadingStart", banner
  /// hidden, store wiped, "NewGame" = 1, then a background load of the index
  /// (not validated here: the loader logs an unknown one).
  void ButtonStartLevel(int buildIndex);
  /// Main panel hidden, modes panel shown.
  void ButtonModes();
  /// Modes panel hidden, main panel shown (also when it already is).
  void ButtonBack();
  /// Opens the app's own store page, then reports "Rate".
  void ButtonRate();
  /// Opens the store page of `packageId`, then reports "MoreGames" with it.
  void ButtonMoreGames(std::string packageId);
  /// Reports "Privacy" with the address, then opens it.
  void ButtonPrivacy(std::string url);
  /// Reports "Social" with "VK"; opens nothing.
  void ButtonVK();
  /// Does nothing; the argument is ignored.
  void ButtonYouTube(std::string url);

  static void Reflect(eng::TypeBuilder<GameManager>& t);

 private:
  eng::Sequence MenuAnimationLoop();
  eng::Sequence LoadingSequence();
};

}  // namespace game
