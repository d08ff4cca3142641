#pragma once
// What a trip to the shooter range must not lose: the day and every crew
// member's food, water and death. Kept in the progress store beside the stock
// when the range is loaded, and read back only when the player returns through
// the range's back-to-shelter button; a shelter entered from the house starts
// over at day 1.
//
// The keys begin with '/': no shelter object's name may hold one (object names
// cannot contain '/'), and the tally refuses such an item name, so they never
// meet the item and shelter-object keys that share the store.

#include <string>

namespace game {

class PlayersManager;

class ShelterVisit {
 public:
  static constexpr const char* kDayKey = "/shelter/day";
  static constexpr const char* kSurvivedKey = "/shelter/survived";
  /// 1 while a return from the range is due to be restored; the restore writes 0.
  static constexpr const char* kReturnKey = "/shelter/return";

  /// Member `index`'s key for `what` ("food", "water", "dead").
  static std::string MemberKey(int index, const std::string& what);

  /// Writes the day, the days survived at the first game over (when there was one, else -1) and each member.
  static void Save(int day, int survived, const PlayersManager& crew);
  /// The range's back-to-shelter button: the next shelter start restores what was saved.
  static void MarkReturn();
  /// When a return is due: clears the mark, gives back the day and the days survived (-1 when none was
  /// saved) and restores each saved member. False, changing nothing, when no return is due or nothing was saved.
  static bool Restore(int& day, int& survived, PlayersManager& crew);
};

}  // namespace game
