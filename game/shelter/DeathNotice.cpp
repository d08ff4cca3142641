/*
 * Turns a crew member's change from alive to dead into a short message. Each Update compares the
 * crew with a snapshot taken the frame before, words new deaths from that snapshot, refreshes it,
 * and then shows or hides the panel by a deadline.
 */
#include "game/shelter/DeathNotice.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/shelter/PlayersManager.h"

namespace game {

std::string DeathNotice::Cause(int food, int water) {
  // Whichever would run out first is what killed them; both at once, both.
  if (food == water) return "hunger and thirst";
  return water < food ? "thirst" : "hunger";
}

void DeathNotice::Update() {
  if (!mCrew) {
    mCrew.Reset(eng::FindObjectOfType<PlayersManager>());
    if (!mCrew) return;
  }
  const auto& crew = mCrew->_playerStatus;
  // When the sizes differ, as on the first look at the crew, this pass only takes the snapshot and
  // tells no deaths.
  bool first = mSeen.size() != crew.size();
  if (first) mSeen.assign(crew.size(), {});
  std::string news;
  for (std::size_t i = 0; i < crew.size(); ++i) {
    const PlayerStatus& m = *crew[i];
    Seen& seen = mSeen[i];
    if (!first && m.deathStatus && !seen.dead) {
      std::string name = i < names.size() && names[i] ? names[i]->text : m.gameObject().name;
      if (!news.empty()) news += "\n";
      // The cause comes from the snapshot because dying zeroes the live values, which would make
      // every death read as hunger and thirst.
      news += name + " died of " + Cause(seen.food, seen.water);
    }
    seen = {m.deathStatus, m.foodStatus, m.waterStatus};
  }
  bool ended = gameOver && gameOver->activeInHierarchy();
  // Deaths found in the same frame share one message; later news replaces the text and restarts
  // the time.
  if (!news.empty()) {
    message->text = news;
    mHideAt = eng::Time::time() + seconds;
  }
  bool show = !ended && eng::Time::time() < mHideAt;
  if (notice->activeSelf() != show) notice->SetActive(show);
}

void DeathNotice::Reflect(eng::TypeBuilder<DeathNotice>& t) {
  t.Field("notice", &DeathNotice::notice)
      .Field("message", &DeathNotice::message)
      .Field("names", &DeathNotice::names)
      .Field("seconds", &DeathNotice::seconds)
      .Field("gameOver", &DeathNotice::gameOver);
}

}  // namespace game
