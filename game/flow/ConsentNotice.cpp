/*
 * Keeps the privacy notice and the two deletion labels in step with the runtime's analytics hub by
 * asking it again on enable and on each Update, so an answer or a deletion result shows up without
 * any callback. Nothing is cached here: the hub holds the answered flag and the deletion state,
 * and two helpers turn that state into text.
 */
#include "game/flow/ConsentNotice.h"

#include "engine/app/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/sdk/AnalyticsHub.h"

namespace game {

namespace {

std::string DeletionText(eng::DataDeletion::State state) {
  using State = eng::DataDeletion::State;
  // With no default case a compiler can warn when a new state lacks a text; the return after the
  // switch covers a value outside the enumerators.
  switch (state) {
    case State::None:
      return "";
    case State::Working:
      return "Deleting your data on our server...";
    case State::Deleted:
      return "Your data is deleted, here and on our server.";
    case State::Pending:
      return "Deleted here; our server will delete it too.";
    case State::LocalOnly:
      return "Your data on this device is deleted.";
    case State::Failed:
      // Ends in a colon because DetailText supplies the rest from the deletion's own detail.
      return "Deleted here; our server did not confirm:";
  }
  return "";
}

std::string DetailText(const eng::DataDeletion& deletion) {
  using State = eng::DataDeletion::State;
  if (deletion.state == State::Failed) return deletion.detail + " (try again later)";
  // Its database is down: the request waits there, nothing more to do here.
  if (deletion.state == State::Pending) return "It keeps your request and carries it out later.";
  return "";
}

}  // namespace

void ConsentNotice::Reflect(eng::TypeBuilder<ConsentNotice>& t) {
  t.Field("notice", &ConsentNotice::notice)
      .Field("consentDialog", &ConsentNotice::consentDialog)
      .Field("deletionLabel", &ConsentNotice::deletionLabel)
      .Field("deletionDetail", &ConsentNotice::deletionDetail)
      .Method("OpenPrivacyChoices", &ConsentNotice::OpenPrivacyChoices);
}

void ConsentNotice::OnEnable() { Show(); }

void ConsentNotice::Update() { Show(); }

void ConsentNotice::Show() {
  auto& analytics = eng::Runtime::Current()->analytics();
  if (notice) notice->SetActive(!analytics.Answered());
  const auto& deletion = analytics.Deletion();
  if (deletionLabel) deletionLabel->text = DeletionText(deletion.state);
  if (deletionDetail) deletionDetail->text = DetailText(deletion);
}

void ConsentNotice::OpenPrivacyChoices() { consentDialog->SetActive(true); }

}  // namespace game
