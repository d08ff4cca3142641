#pragma once
// The consent dialog: each time its object is enabled it covers the menu and
// opens on its first page; every answer writes 1 under both consent keys and
// closes; closing records nothing; the link opens the privacy page and leaves
// the dialog open.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class GDPR : public eng::Component {
 public:
  // Scene-editor references.
  eng::Ref<eng::GameObject> mainPanel;      ///< the first page, shown whenever the dialog opens
  eng::Ref<eng::GameObject> mainMenu;       ///< what the dialog covers while open
  eng::Ref<eng::GameObject> yesPanel;       ///< hidden whenever the dialog opens
  eng::Ref<eng::GameObject> noPanel;        ///< hidden whenever the dialog opens
  eng::Ref<eng::GameObject> noAnswerPanel;  ///< for the scene only
  /// The privacy-policy page that the link button opens (scene setting).
  std::string privacyPolicyUrl;

  /// Covers the menu and opens on the first page.
  void OnEnable() override;

  /// Writes 1 under "result_gdpr" and "result_gdpr_sdk", then closes.
  void onYesClick();
  /// As onYesClick.
  void onNoClick();
  /// As onYesClick.
  void onDeleteClick();
  /// Shows the menu again and hides the dialog; records nothing.
  void onCloseClick();
  /// Opens the privacy-policy page; the dialog stays as it is.
  void onPLClick();

  static void Reflect(eng::TypeBuilder<GDPR>& t);
};

}  // namespace game
