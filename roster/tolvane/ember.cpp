/*
 * Gains are capped before the negative check, and the HUD text is padded before its sign is added,
 * giving "-07" for -7.
 */
#include "roster/tolvane/ember.h"

#include <cmath>

bool Ember::Add(int v) {
  int next = value + v;
  if (!uncapped && next > kCap) next = kCap;
  if (next < 0) return false;
  value = next;
  return true;
}

std::string Ember::TwoDigits(float v) {
  const long long whole = std::llround(v);
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return (whole < 0 ? "-" : "") + digits;
}
