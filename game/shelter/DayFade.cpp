/*
 * Dims the screen and shows a day title when the watched day count changes. LateUpdate compares
 * the count with the last frame's, restarts a timer on a change, and derives both visibility and
 * alphas from the elapsed share of that timer.
 */
#include "game/shelter/DayFade.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "game/shelter/QuestManager.h"

namespace game {

std::string DayFade::Title(int day) { return "Day " + std::to_string(day); }

void DayFade::LateUpdate() {
  if (!quest || !veil || !label) return;
  int day = quest->_dayCount;
  double now = eng::Time::time();
  // The first day is where the shelter opens, not a day that passed.
  if (mDay >= 0 && day != mDay) {
    // A further change during a fade starts it over with the new title.
    mStart = now;
    label->text = Title(day);
  }
  mDay = day;
  // A share of 1 means no fade: either no day has changed yet, or the length is not positive and
  // must not be divided by.
  double t = mStart < 0 || seconds <= 0.f ? 1.0 : (now - mStart) / seconds;
  bool shown = t < 1.0 && !(gameOver && gameOver->activeInHierarchy());
  if (veil->gameObject().activeSelf() != shown) veil->gameObject().SetActive(shown);
  bool titled = shown && !(notice && notice->activeInHierarchy());
  if (label->gameObject().activeSelf() != titled) label->gameObject().SetActive(titled);
  if (!shown) return;
  float rise = float(std::sin(t * glm::pi<double>()));  // 0, up to 1 in the middle, back to 0
  veil->color.w = darkest * rise;
  // Doubled and capped, the title is fully opaque from one sixth to five sixths of the fade: 0.2
  // to 1.0 seconds of 1.2.
  label->color.w = std::min(1.f, 2.f * rise);
}

void DayFade::Reflect(eng::TypeBuilder<DayFade>& t) {
  t.Field("quest", &DayFade::quest)
      .Field("veil", &DayFade::veil)
      .Field("label", &DayFade::label)
      .Field("seconds", &DayFade::seconds)
      .Field("darkest", &DayFade::darkest)
      .Field("gameOver", &DayFade::gameOver)
      .Field("notice", &DayFade::notice);
}

}  // namespace game
