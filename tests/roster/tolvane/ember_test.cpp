// Tolvane's Ember: its bounds, the refused spend, the ultimate's 12, the pips and the HUD's digits.
#include <gtest/gtest.h>

#include "roster/tolvane/ember.h"

namespace {

TEST(Ember, GainsStopAtFifteenUnlessUncappedAndASpendBelowZeroIsRefused) {
  struct Case {
    int start;
    bool uncapped;
    int change;
    int after;
    bool ok;
    bool ultimateReadyAfter;
  };
  const Case cases[] = {
      {14, false, 2, 15, true, true},   // a skill's +2 stops at the cap
      {15, false, 1, 15, true, true},   // a parry at the cap adds nothing
      {15, true, 2, 17, true, true},    // upgrade 6: no cap
      {11, false, -12, 11, false, false},  // 11 is not enough for the ultimate, and stays
      {12, false, -12, 0, true, false},    // 12 is
      {0, false, -1, 0, false, false},
      {6, true, 0, 6, true, false},
  };
  for (const Case& c : cases) {
    Ember e;
    e.value = c.start;
    e.uncapped = c.uncapped;
    EXPECT_EQ(e.Add(c.change), c.ok) << c.start << " " << c.change;
    EXPECT_EQ(e.value, c.after) << c.start << " " << c.change;
    EXPECT_EQ(e.UltimateReady(), c.ultimateReadyAfter) << c.start << " " << c.change;
  }
}

TEST(Ember, PipsAndDigitsShowWhatIsLeft) {
  EXPECT_EQ(Ember::TwoDigits(7), "07");
  EXPECT_EQ(Ember::TwoDigits(15), "15");
  EXPECT_EQ(Ember::TwoDigits(0), "00");
  EXPECT_EQ(Ember::TwoDigits(123), "123");
  EXPECT_EQ(Ember::TwoDigits(-3), "-03");
  EXPECT_TRUE(Ember::PipShown(7, 7));
  EXPECT_FALSE(Ember::PipShown(8, 7));
  // 30 s of transformation over 12 pips: 2.5 s a pip.
  EXPECT_TRUE(Ember::PipShownForTime(12, 30, 30));
  EXPECT_FALSE(Ember::PipShownForTime(12, 29.9f, 30));
  EXPECT_TRUE(Ember::PipShownForTime(1, 2.5f, 30));
  EXPECT_FALSE(Ember::PipShownForTime(1, 2.4f, 30));
  EXPECT_FALSE(Ember::PipShownForTime(1, 5, 0));
}

}  // namespace
