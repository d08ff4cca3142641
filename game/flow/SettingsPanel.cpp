/*
 * Edits the runtime's live settings object in place and mirrors it on the labels. A step method
 * reads the current value, adds or subtracts its step and passes the result to the matching
 * setter, which rejects non-finite input, clamps, rounds to two decimals and ends in SaveAndShow.
 * The panel holds no copy of the values, so the labels are rebuilt from the settings after each
 * accepted change and each time the page is enabled.
 */
#include "game/flow/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace game {

namespace {

constexpr float kMinSensitivity = 0.1f;  // the settings file's own bounds
constexpr float kMaxSensitivity = 5.f;

// Returns a reference to the live settings, so a write through it changes them in place; a current
// Runtime is required, as the pointer is not checked.
eng::Settings& Current() { return eng::Runtime::Current()->settings(); }

// Steps of 0.1 add up to 0.30000001; keep what the player sees and saves tidy.
float Tidy(float v) { return std::round(v * 100.f) / 100.f; }

std::string OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

void SettingsPanel::Reflect(eng::TypeBuilder<SettingsPanel>& t) {
  t.Field("mainPanel", &SettingsPanel::mainPanel)
      .Field("consentDialog", &SettingsPanel::consentDialog)
      .Field("volumeLabel", &SettingsPanel::volumeLabel)
      .Field("musicLabel", &SettingsPanel::musicLabel)
      .Field("effectsLabel", &SettingsPanel::effectsLabel)
      .Field("sensitivityLabel", &SettingsPanel::sensitivityLabel)
      .Field("invertLookLabel", &SettingsPanel::invertLookLabel)
      .Field("touchControlsLabel", &SettingsPanel::touchControlsLabel)
      .Field("volumeStep", &SettingsPanel::volumeStep)
      .Field("sensitivityStep", &SettingsPanel::sensitivityStep)
      .Method("Open", &SettingsPanel::Open)
      .Method("Close", &SettingsPanel::Close)
      .Method("SetVolume", &SettingsPanel::SetVolume)
      .Method("VolumeUp", &SettingsPanel::VolumeUp)
      .Method("VolumeDown", &SettingsPanel::VolumeDown)
      .Method("SetMusicVolume", &SettingsPanel::SetMusicVolume)
      .Method("MusicUp", &SettingsPanel::MusicUp)
      .Method("MusicDown", &SettingsPanel::MusicDown)
      .Method("SetEffectsVolume", &SettingsPanel::SetEffectsVolume)
      .Method("EffectsUp", &SettingsPanel::EffectsUp)
      .Method("EffectsDown", &SettingsPanel::EffectsDown)
      .Method("SetLookSensitivity", &SettingsPanel::SetLookSensitivity)
      .Method("SensitivityUp", &SettingsPanel::SensitivityUp)
      .Method("SensitivityDown", &SettingsPanel::SensitivityDown)
      .Method("ToggleInvertLook", &SettingsPanel::ToggleInvertLook)
      .Method("ToggleTouchControls", &SettingsPanel::ToggleTouchControls)
      .Method("OpenPrivacyChoices", &SettingsPanel::OpenPrivacyChoices);
}

void SettingsPanel::OnEnable() { ShowValues(); }

void SettingsPanel::Open() {
  mainPanel->SetActive(false);
  // Enabling the object leads to OnEnable, which fills the labels, so no refresh is needed here.
  gameObject().SetActive(true);
}

void SettingsPanel::Close() {
  gameObject().SetActive(false);
  mainPanel->SetActive(true);
}

// The slot must refer to a volume field of the current settings, since the values sent to the
// audio system are read back from there and not from the argument.
void SettingsPanel::SetOneVolume(float& slot, float volume) {
  // std::clamp lets NaN through, as its comparisons are all false, and it would then be saved;
  // infinities are turned away here too instead of landing on a bound.
  if (!std::isfinite(volume)) return;
  auto& s = Current();
  slot = Tidy(std::clamp(volume, 0.f, 1.f));
  // The three volumes are sent together, after the slot is written, so the new value is among
  // them; without an audio system the change is still saved.
  if (auto* audio = eng::AudioSystem::Current()) audio->SetVolumes(s.masterVolume, s.musicVolume, s.effectsVolume);
  SaveAndShow();
}

void SettingsPanel::SetVolume(float volume) { SetOneVolume(Current().masterVolume, volume); }

void SettingsPanel::SetMusicVolume(float volume) { SetOneVolume(Current().musicVolume, volume); }

void SettingsPanel::MusicUp() { SetMusicVolume(Current().musicVolume + volumeStep); }

void SettingsPanel::MusicDown() { SetMusicVolume(Current().musicVolume - volumeStep); }

void SettingsPanel::SetEffectsVolume(float volume) { SetOneVolume(Current().effectsVolume, volume); }

void SettingsPanel::EffectsUp() { SetEffectsVolume(Current().effectsVolume + volumeStep); }

void SettingsPanel::EffectsDown() { SetEffectsVolume(Current().effectsVolume - volumeStep); }

// From 0.95 a step of 0.1 asks for 1.05, which the setter cuts to 1, so the step methods need no
// bounds of their own.
void SettingsPanel::VolumeUp() { SetVolume(Current().masterVolume + volumeStep); }

void SettingsPanel::VolumeDown() { SetVolume(Current().masterVolume - volumeStep); }

void SettingsPanel::SetLookSensitivity(float sensitivity) {
  if (!std::isfinite(sensitivity)) return;
  // Clamping first and rounding second stays in range, because both bounds are whole hundredths.
  Current().lookSensitivity = Tidy(std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity));
  SaveAndShow();
}

void SettingsPanel::SensitivityUp() { SetLookSensitivity(Current().lookSensitivity + sensitivityStep); }

// At 0.1 another step of 0.1 asks for 0, and the setter brings it back to 0.1, so stepping down
// cannot reach zero.
void SettingsPanel::SensitivityDown() { SetLookSensitivity(Current().lookSensitivity - sensitivityStep); }

void SettingsPanel::ToggleInvertLook() {
  Current().invertLook = !Current().invertLook;
  SaveAndShow();
}

void SettingsPanel::ToggleTouchControls() {
  Current().showTouchControls = !Current().showTouchControls;
  SaveAndShow();
}

void SettingsPanel::OpenPrivacyChoices() { consentDialog->SetActive(true); }

void SettingsPanel::SaveAndShow() {
  std::string error;
  // The change stays in force for this run even when the file cannot be written.
  if (!eng::Runtime::Current()->SaveSettings(error)) eng::Log::Error("SettingsPanel: " + error);
  ShowValues();
}

void SettingsPanel::ShowValues() {
  const auto& s = Current();
  char buffer[32];
  // Rounding keeps a product that lands just under a whole number from being cut a point short:
  // 0.7 shows as 70%.
  if (volumeLabel) volumeLabel->text = "Volume: " + std::to_string(int(std::lround(s.masterVolume * 100.f))) + "%";
  auto percent = [](float v) { return std::to_string(int(std::lround(v * 100.f))) + "%"; };
  if (musicLabel) musicLabel->text = "Music: " + percent(s.musicVolume);
  if (effectsLabel) effectsLabel->text = "Effects: " + percent(s.effectsVolume);
  if (sensitivityLabel) {
    // One decimal is shown though two are kept: 1.26 appears as 1.3.
    std::snprintf(buffer, sizeof buffer, "%.1f", s.lookSensitivity);
    sensitivityLabel->text = std::string("Look sensitivity: ") + buffer;
  }
  if (invertLookLabel) invertLookLabel->text = "Invert look: " + OnOff(s.invertLook);
  if (touchControlsLabel) touchControlsLabel->text = "Touch controls: " + OnOff(s.showTouchControls);
}

}  // namespace game
