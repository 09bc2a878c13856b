/*
 * Keeps one generator state for the whole program and derives every random number from it.
 * InitState replaces that state, and each draw goes through NextU32 and advances it, so adding or
 * removing a draw shifts all later results for the same seed.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and identical on every platform.
uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
// k must be 1 to 31: a k of 0 would shift right by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s[0] = static_cast<uint32_t>(a);
  s[1] = static_cast<uint32_t>(a >> 32);
  s[2] = static_cast<uint32_t>(b);
  s[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would produce zeros forever, so one bit is set.
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Random::NextU32() {
  // The result comes from s[1] before the update below changes it.
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::value() {
  // 24 random bits over [0, 2^24]: both ends reachable, as a closed range needs.
  return static_cast<float>(NextU32() % 16777217u) / 16777216.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  // Returns without drawing, so an empty range leaves the sequence where it was. Otherwise max is
  // excluded: Range(1, 7) gives 1 to 6.
  if (max <= min) return min;
  const uint32_t span = static_cast<uint32_t>(max - min);
  return min + static_cast<int>(NextU32() % span);
}

}  // namespace engine
