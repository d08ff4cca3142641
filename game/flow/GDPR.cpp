/*
 * Treats the dialog's own object as its open state: enabling it swaps the menu for the first page,
 * and closing swaps back. The answer handlers share one path, which writes both preference keys
 * and then closes.
 */
#include "game/flow/GDPR.h"

#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"

namespace game {

void GDPR::Reflect(eng::TypeBuilder<GDPR>& t) {
  t.Field("mainPanel", &GDPR::mainPanel)
      .Field("mainMenu", &GDPR::mainMenu)
      .Field("yesPanel", &GDPR::yesPanel)
      .Field("noPanel", &GDPR::noPanel)
      .Field("noAnswerPanel", &GDPR::noAnswerPanel)
      .Field("privacyPolicyUrl", &GDPR::privacyPolicyUrl)
      .Method("onYesClick", &GDPR::onYesClick)
      .Method("onNoClick", &GDPR::onNoClick)
      .Method("onDeleteClick", &GDPR::onDeleteClick)
      .Method("onCloseClick", &GDPR::onCloseClick)
      .Method("onPLClick", &GDPR::onPLClick);
}

void GDPR::OnEnable() {
  mainMenu->SetActive(false);
  mainPanel->SetActive(true);
  // Page objects keep their active state between openings, so both are hidden again here;
  // otherwise a page left open would show beside the first one.
  yesPanel->SetActive(false);
  noPanel->SetActive(false);
}

void GDPR::onYesClick() {
  eng::Prefs::SetInt("result_gdpr", 1);
  eng::Prefs::SetInt("result_gdpr_sdk", 1);
  onCloseClick();
}

void GDPR::onNoClick() { onYesClick(); }

void GDPR::onDeleteClick() { onYesClick(); }

void GDPR::onCloseClick() {
  mainMenu->SetActive(true);
  gameObject().SetActive(false);
}

void GDPR::onPLClick() { eng::Application::OpenURL(privacyPolicyUrl); }

}  // namespace game
