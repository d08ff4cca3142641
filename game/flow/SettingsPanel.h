#pragma once
// The menu's settings page: master, music and effects volumes, look sensitivity, invert look and the
// touch controls, shown on its labels and kept in the settings file (not in
// the progress store, which every new run wipes). It also opens the consent
// dialog ("Privacy choices").

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class SettingsPanel : public eng::Component {
 public:
  // Scene-editor references and steps.
  eng::Ref<eng::GameObject> mainPanel;      ///< hidden while the settings page is open
  eng::Ref<eng::GameObject> consentDialog;  ///< enabled by OpenPrivacyChoices
  eng::Ref<eng::Text> volumeLabel;
  eng::Ref<eng::Text> musicLabel;
  eng::Ref<eng::Text> effectsLabel;
  eng::Ref<eng::Text> sensitivityLabel;
  eng::Ref<eng::Text> invertLookLabel;
  eng::Ref<eng::Text> touchControlsLabel;
  float volumeStep = 0.1f;
  float sensitivityStep = 0.1f;

  /// Shows the current settings on the labels.
  void OnEnable() override;

  /// Shows this page (its own object) instead of the main panel.
  void Open();
  /// Back to the main panel.
  void Close();
  /// Master volume, clamped to [0, 1]; applied at once and saved.
  void SetVolume(float volume);
  void VolumeUp();
  void VolumeDown();
  /// Music volume, clamped to [0, 1], under the master volume; applied at once and saved.
  void SetMusicVolume(float volume);
  void MusicUp();
  void MusicDown();
  /// Sound-effects volume, likewise.
  void SetEffectsVolume(float volume);
  void EffectsUp();
  void EffectsDown();
  /// Look sensitivity, clamped to [0.1, 5]; saved.
  void SetLookSensitivity(float sensitivity);
  void SensitivityUp();
  void SensitivityDown();
  void ToggleInvertLook();
  void ToggleTouchControls();
  /// Opens the consent dialog over the menu.
  void OpenPrivacyChoices();

  static void Reflect(eng::TypeBuilder<SettingsPanel>& t);

 private:
  void SaveAndShow();
  void ShowValues();
  void SetOneVolume(float& slot, float volume);
};

}  // namespace game
