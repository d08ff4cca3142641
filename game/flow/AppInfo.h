#pragma once
// The app's own identity as the first scene configures it: the package
// identifier that store links (rating) are made from.

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class AppInfo : public eng::Component {
 public:
  /// The app's package identifier at the store ("com.example.app").
  std::string packageIdentifier;

  /// Hands the identifier to the host before any button can ask for it.
  void Awake() override;

  static void Reflect(eng::TypeBuilder<AppInfo>& t);
};

}  // namespace game
