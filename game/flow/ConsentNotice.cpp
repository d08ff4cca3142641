#include "game/flow/ConsentNotice.h"

#include "engine/app/Runtime.h"
#include "engine/sdk/AnalyticsHub.h"

namespace game {

namespace {

std::string DeletionText(const eng::DataDeletion& d) {
  using State = eng::DataDeletion::State;
  switch (d.state) {
    case State::None:
      return "";
    case State::Working:
      return "Deleting your data on our server...";
    case State::Deleted:
      return "Your data is deleted, on this device and on our server.";
    case State::LocalOnly:
      return "Your data on this device is deleted. Nothing is sent any more.";
    case State::Failed:
      return "Deleted on this device; our server did not confirm (" + d.detail + "). Try Delete my data again later.";
  }
  return "";
}

}  // namespace

void ConsentNotice::Reflect(eng::TypeBuilder<ConsentNotice>& t) {
  t.Field("notice", &ConsentNotice::notice)
      .Field("consentDialog", &ConsentNotice::consentDialog)
      .Field("deletionLabel", &ConsentNotice::deletionLabel)
      .Method("OpenPrivacyChoices", &ConsentNotice::OpenPrivacyChoices);
}

void ConsentNotice::OnEnable() { Show(); }

void ConsentNotice::Update() { Show(); }

void ConsentNotice::Show() {
  auto& analytics = eng::Runtime::Current()->analytics();
  if (notice) notice->SetActive(!analytics.Answered());
  if (deletionLabel) deletionLabel->text = DeletionText(analytics.Deletion());
}

void ConsentNotice::OpenPrivacyChoices() { consentDialog->SetActive(true); }

}  // namespace game
