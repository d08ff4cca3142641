#pragma once
// The game's own record of the consent dialog's answer, a second listener on
// its Yes, No and Delete buttons beside the dialog's: it hands the answer to
// the runtime's analytics SDK, which sends events only after a yes.

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class ConsentChoice : public eng::Component {
 public:
  /// Events from now on, and in later launches, are sent.
  void Yes();
  /// Nothing is sent from now on; whatever still waits is dropped.
  void No();
  /// As No; also empties what this device keeps and asks the collector to
  /// delete this player's rows.
  void Delete();

  static void Reflect(eng::TypeBuilder<ConsentChoice>& t);
};

}  // namespace game
