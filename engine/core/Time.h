#pragma once
// Game clock facade. Game code never reads the wall clock; the frame loop
// advances this clock by the frame time (fixed when headless).

#include <cstdint>

namespace eng {

struct TimeState {
  double time = 0.0;             // game seconds since the runtime started
  double deltaTime = 0.0;        // duration of the current frame
  double fixedDeltaTime = 0.02;  // one physics step
  double fixedTime = 0.0;        // game time of the current physics step
  std::int64_t frameCount = 0;   // frames completed
  bool inFixedStep = false;      // true while FixedUpdate runs
  // The clock that never holds: it runs on while the game clock is held.
  double unscaledTime = 0.0;
  double unscaledDeltaTime = 0.0;
  bool held = false;  // the game clock stands still this frame
};

class Time {
 public:
  static double time() { return S().inFixedStep ? S().fixedTime : S().time; }
  /// Frame duration; inside FixedUpdate the physics step length.
  static float deltaTime() { return float(S().inFixedStep ? S().fixedDeltaTime : S().deltaTime); }
  static float fixedDeltaTime() { return float(S().fixedDeltaTime); }
  static std::int64_t frameCount() { return S().frameCount; }
  /// Seconds since start that go on while the game clock is held.
  static double unscaledTime() { return S().unscaledTime; }
  static float unscaledDeltaTime() { return float(S().unscaledDeltaTime); }
  /// True in a frame in which the game clock stands still.
  static bool held() { return S().held; }

  static void SetCurrent(TimeState* state) { sCurrent = state; }
  static TimeState& S() { return sCurrent ? *sCurrent : sFallback; }

 private:
  static inline TimeState* sCurrent = nullptr;
  static inline TimeState sFallback{};
};

}  // namespace eng
