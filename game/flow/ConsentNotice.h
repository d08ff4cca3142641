#pragma once
// The menu's small privacy notice: shown until the player has answered the
// consent dialog, with a button that opens it (the dialog never opens by
// itself). Beside it, a label tells what came of "delete my data".

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class ConsentNotice : public eng::Component {
 public:
  // Scene-editor references.
  eng::Ref<eng::GameObject> notice;         ///< shown while there is no answer
  eng::Ref<eng::GameObject> consentDialog;  ///< enabled by OpenPrivacyChoices
  eng::Ref<eng::Text> deletionLabel;        ///< the outcome of a delete, empty before one
  eng::Ref<eng::Text> deletionDetail;       ///< the collector's answer when it did not delete at once

  void OnEnable() override;
  void Update() override;

  /// Opens the consent dialog over the menu.
  void OpenPrivacyChoices();

  static void Reflect(eng::TypeBuilder<ConsentNotice>& t);

 private:
  void Show();
};

}  // namespace game
