// The names an attack keeps of what it hit: the same list as copying each name in and clearing,
// with the storage of long names going round instead of back to the heap.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/body/hit_helpers.h"

namespace {

const std::string kLongA = "TrainingDummy(Clone)(Clone)";
const std::string kLongB = "Goblin(Clone) of the far floor";
const std::string kShort = "Sparrer";

TEST(HitNamesTest, ForgottenLongNamesLendTheirStorageToTheNextOnes) {
  std::vector<std::string> names;
  hit_helpers::RememberName(names, kLongA);
  hit_helpers::RememberName(names, kShort);
  hit_helpers::RememberName(names, kLongB);
  EXPECT_EQ(names, (std::vector<std::string>{kLongA, kShort, kLongB}));
  const std::set<const char*> lent = {names[0].data(), names[2].data()};

  const size_t sparesBefore = hit_helpers::SpareNames();
  hit_helpers::ForgetNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(hit_helpers::SpareNames(), sparesBefore + 2) << "a short name has no storage of its own to keep";

  // Later names, long or short, read as themselves, and the long ones live in the kept storage.
  hit_helpers::RememberName(names, kLongB);
  hit_helpers::RememberName(names, kShort);
  hit_helpers::RememberName(names, kLongA);
  EXPECT_EQ(names, (std::vector<std::string>{kLongB, kShort, kLongA}));
  EXPECT_TRUE(lent.contains(names[0].data()));
  EXPECT_TRUE(lent.contains(names[2].data()));
  EXPECT_EQ(hit_helpers::SpareNames(), sparesBefore) << "a short name needs no spare";
  hit_helpers::ForgetNames(names);
}

}  // namespace
