#pragma once
// The two rations a crew member can be given; its buttons call these.

namespace game {

class IRationTarget {
 public:
  virtual ~IRationTarget() = default;
  /// Gives one food ration (one unit of the shelter's food stock).
  virtual void AddFood() = 0;
  /// Gives one water ration (one unit of the shelter's water stock).
  virtual void AddWater() = 0;
};

}  // namespace game
