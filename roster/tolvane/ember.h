// Tolvane's Ember, the resource of its ultimate: 0 to 15 (no upper bound once upgrade 6 is bought),
// +2 per normal skill, +1 per normal-form parry, 12 spent by the ultimate. A spend that would go
// below 0 is refused and changes nothing. The HUD shows it on 12 pips and as two digits where other
// heroes show their ultimate energy ("07").
#pragma once

#include <string>

class Ember {
 public:
  static constexpr int kCap = 15;
  static constexpr int kUltimateCost = 12;
  static constexpr int kPips = 12;
  static constexpr int kStartWithUpgrade = 6;

  int value = 0;
  bool uncapped = false;  // upgrade 6

  // Adds `v` (negative to spend); false, and nothing changed, when the result would be negative.
  bool Add(int v);
  [[nodiscard]] bool UltimateReady() const { return value >= kUltimateCost; }
  // Whether pip `i` (1 to 12) shows `value` Ember, and whether it shows `left` of `total` seconds of
  // the transformation.
  [[nodiscard]] static bool PipShown(int i, float value) { return i <= value; }
  [[nodiscard]] static bool PipShownForTime(int i, float left, float total) {
    return total > 0 && i <= left / total * kPips;
  }
  // At least two digits, the sign before them, rounded half away from zero: 7 -> "07", 15 -> "15".
  [[nodiscard]] static std::string TwoDigits(float value);
};
