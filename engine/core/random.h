// The one gameplay random generator, seedable so that a run with the same seed and input repeats.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform float in the closed range [min, max].
  static float Range(float min, float max);
  // Uniform integer in the half-open range [min, max); returns min when max <= min.
  static int Range(int min, int max);
  static float value();  // [0, 1]
  static uint32_t NextU32();
};

}  // namespace engine
