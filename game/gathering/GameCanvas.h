#pragma once
// The gathering countdown and the end-of-run screen. `timeLeft` falls by the
// frame time and goes on below 0; the first frame below 0 opens the panel
// with the "GameOver_Home" banner and the time-out sound, once. The label
// shows the time once a second in the device's culture.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class GameCanvas : public eng::Component {
 public:
  static constexpr int kMenuScene = 0;
  static constexpr float kTimeOutVolume = 0.7f;

  // Scene-editor settings.
  eng::Ref<eng::GameObject> panelGameOver;  ///< hidden until the time-out
  eng::Ref<eng::Text> textTimer;
  eng::Ref<eng::Text> textTake;  ///< kept for the designer; unused
  float timeLeft = 60.f;         ///< seconds; keeps falling after the time-out
  eng::Ref<eng::AudioSource> aSource;
  eng::Ref<eng::AudioClip> aClip;

  /// Set until the time-out fires.
  bool timerRunning = true;

  /// Back to the menu, after the report and an interstitial.
  void ButtonEndGameBack();
  /// Asks for a revive interstitial; the panel stays and the clock is not reset.
  void ButtonEndGameRevive();
  /// Opens the game's store page, then reports.
  void ButtonRate();

  /// The label text for `seconds`: the general float form, cut before the
  /// first "," after the first character (so "," cultures show whole seconds).
  static std::string TimerText(float seconds, const eng::Culture& culture);

  void Start() override;
  void Update() override;

  static void Reflect(eng::TypeBuilder<GameCanvas>& t);

 private:
  void GameOver();
  eng::Sequence TimerTick();
};

}  // namespace game
