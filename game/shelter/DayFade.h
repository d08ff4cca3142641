#pragma once
// A day passing is felt: the screen dims for a moment and "Day N" stands in
// the middle. It only watches the day count; the day's steps have all run by
// the time it shows, and its veil takes no touches, so every button works
// through it. The day label keeps its own text. While the death notice is
// up, it says what the day brought in the same place: then only the veil
// fades, and the day label above still gives the number.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class QuestManager;

class DayFade : public eng::Component {
 public:
  eng::Ref<QuestManager> quest;
  eng::Ref<eng::Image> veil;  ///< full screen, takes no touches; hidden between days
  eng::Ref<eng::Text> label;  ///< "Day N"; hidden between days
  float seconds = 1.2f;       ///< in and out again
  float darkest = 0.55f;      ///< the veil's alpha at the middle of the fade
  /// While this panel is up nothing fades: the run has ended, the panel says so.
  eng::Ref<eng::GameObject> gameOver;
  /// While this one is up, "Day N" stays hidden so that the two do not overlap.
  eng::Ref<eng::GameObject> notice;

  /// "Day 4".
  static std::string Title(int day);

  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<DayFade>& t);

 private:
  int mDay = -1;  ///< the day last seen; -1 before the first frame
  double mStart = -1.0;
};

}  // namespace game
