#pragma once
// Seeded random source of the runtime, so a headless run with the same seed
// gives the same result.

#include <cstdint>
#include <random>

namespace eng {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed = 1) : mEngine(seed) {}
  void Seed(std::uint64_t seed) { mEngine.seed(seed); }
  /// Integer in [low, high); returns low when high <= low.
  int Range(int low, int high);
  /// Float in [low, high], both ends included.
  float Range(float low, float high);

 private:
  std::mt19937_64 mEngine;
};

class Random {
 public:
  static int Range(int low, int highExclusive) { return Source().Range(low, highExclusive); }
  static float Range(float low, float high) { return Source().Range(low, high); }
  static void SetCurrent(RandomSource* source) { sCurrent = source; }
  static RandomSource& Source() { return sCurrent ? *sCurrent : sFallback; }

 private:
  static inline RandomSource* sCurrent = nullptr;
  static inline RandomSource sFallback{};
};

}  // namespace eng
