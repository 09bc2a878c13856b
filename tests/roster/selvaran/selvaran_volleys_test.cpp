// Selvaran's sword patterns on a fielded hero, each landing its hits on training dummies: the skill
// volley from behind the hero, the Mie rain (its counts, enhanced ones rounding halves to even), the
// transformed blade rain on both sides, the ultimate's rings hovering in rows and then dropping,
// the upward stream, and the tracking blades of upgrade 5.
#include <set>

#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/physicsprojectile.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

class SelvaranVolleys : public SelvaranTest {
 protected:
  // The projectiles of `name` alive now, added by identity to `seen`.
  template <class T>
  static void Collect(const char* name, std::set<int64_t>& seen) {
    for (const T* p : engine::FindObjectsOfType<T>())
      if (p->gameObject()->name() == name) seen.insert(p->gameObject()->GetInstanceID());
  }
  static std::vector<飞剑射弹*> Swords() {
    std::vector<飞剑射弹*> out;
    for (飞剑射弹* s : engine::FindObjectsOfType<飞剑射弹>())
      if (s->gameObject()->name() == "SelvaranSword(Clone)") out.push_back(s);
    return out;
  }
  // Frames for `seconds`, counting the swords (or blades) of the pattern as they appear.
  template <class T = 飞剑射弹>
  static size_t Spawned(float seconds, const char* name = "SelvaranSword(Clone)") {
    std::set<int64_t> seen;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      Collect<T>(name, seen);
      Frame();
    }
    return seen.size();
  }
  static int HitsOn(const std::string& attacker, const std::string& target) {
    int n = 0;
    for (const auto& e : Events("hit")) n += e["attacker"] == attacker && e["target"] == target;
    return n;
  }
};

TEST_F(SelvaranVolleys, TheSkillVolleyGathersBehindTheHeroAndEverySwordStrikesTheTargetAhead) {
  Begin(0, 6);
  kit->Skill1();
  Frame();
  const std::vector<飞剑射弹*> first = Swords();
  ASSERT_EQ(first.size(), 1u) << "one at once, the others 0.05 s apart";
  EXPECT_NEAR(first[0]->transform()->position().x, X() - 2.5f, 0.05f) << "behind the hero";
  EXPECT_TRUE(first[0]->waitingToLaunch) << "holding 0.2 s before it flies";
  EXPECT_EQ(Spawned(1.2f), 8u);
  // Aimed at the dummy's feet from heights of -2 to 4: the low ones meet the floor just before it.
  EXPECT_GE(HitsOn("SelvaranSword(Clone)", "Dummy"), 3);
}

TEST_F(SelvaranVolleys, TheMieRainCountsItsSwordsAndStrikesAroundTheHero) {
  struct Case {
    int count;
    bool enhanced;
    size_t swords;
  };
  const Case cases[] = {{10, false, 10}, {10, true, 15}, {3, true, 4}, {0, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << (c.enhanced ? " enhanced" : ""));
    engine::World::Get().Reset();
    SetUp();
    Begin(0, 1.5f);
    kit->dropSwordCount = c.count;
    kit->enhancedMieActive = c.enhanced;
    kit->Skill2();
    EXPECT_EQ(Spawned(1.5f), c.swords);
    if (c.count == 10) {
      EXPECT_GT(HitsOn("SelvaranSword(Clone)", "Dummy"), 0);
    }
  }
}

TEST_F(SelvaranVolleys, TheTransformedBladeRainFallsOnBothSides) {
  Begin(0, 3);
  Dummy("LeftDummy", X() - 3, 100000);
  TransformByHold();
  kit->StartTransformBladeRain();
  EXPECT_EQ(Spawned<射弹移动轨迹>(1.2f, "SelvaranBlade(Clone)"), 14u);
  Seconds(0.5f);
  EXPECT_GT(HitsOn("SelvaranBlade(Clone)", "Dummy"), 0);
  EXPECT_GT(HitsOn("SelvaranBlade(Clone)", "LeftDummy"), 0);
}

TEST_F(SelvaranVolleys, TheUltimateBuildsThreeRowsOfHoveringSwordsAndDropsThem) {
  Begin(0, 4.5f);
  const float heroX = X();
  kit->ult_energy = 3000;
  Hold(KeyCode::Q, 3);
  ASSERT_EQ(kit->currentState, State::Transform);
  ASSERT_TRUE(FramesUntil([&] { return kit->ultTransformRingIndex == 3; }, 60)) << "the clip's three rings";
  ASSERT_EQ(kit->ultTransformSwords.size(), 18u);
  kit->SpawnUltTransformSwordRing();
  EXPECT_EQ(kit->ultTransformSwords.size(), 18u) << "a fourth ring is never built";
  Frames(12);  // spread to their places (0.18 s)
  if (!kit->ultTransformSwords.empty()) {
    GameObject* left = kit->ultTransformSwords.front().Get();
    GameObject* right = kit->ultTransformSwords[5].Get();
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->transform()->position().x, heroX - 4.5f, 0.05f) << "ring 0 is 9 wide";
    EXPECT_NEAR(right->transform()->position().x, heroX + 4.5f, 0.05f);
    EXPECT_TRUE(left->GetComponent<飞剑射弹>()->hovering);
  }
  ASSERT_TRUE(FramesUntil([&] { return kit->ultTransformSwords.empty(); }, 60)) << "the clip releases them";
  Seconds(1.5f);
  const int hits = HitsOn("SelvaranSword(Clone)", "Dummy");
  EXPECT_GE(hits, 1) << "the end sword of a row fell onto the dummy under it";
  for (const auto& e : Events("hit")) {
    if (e["attacker"] == "SelvaranSword(Clone)") {
      EXPECT_NEAR(e["damage"].get<float>(), body->ATK * 0.2f, 1e-3f) << "a fifth of the attack";
    }
  }
}

TEST_F(SelvaranVolleys, TheUpwardStreamSpawnsUntilStoppedWhereItStarted) {
  Begin(0, 0);
  TransformByHold();  // hovering above the floor
  Seconds(1.2f);     // the transformation clip's own stream is over and its swords gone
  ASSERT_TRUE(Swords().empty());
  kit->StopSpawningUpSwords();  // nothing to stop: nothing happens
  const float originX = X();
  kit->StartSpawningUpSwords();
  ASSERT_TRUE(kit->UpSwordStreamRunning());
  ASSERT_EQ(Swords().size(), 1u) << "the first at once";
  飞剑射弹* first = Swords()[0];
  const float startY = first->transform()->position().y;
  EXPECT_NEAR(first->transform()->position().x, originX, 2.01f);
  const size_t spawned = Spawned(0.5f);
  EXPECT_EQ(spawned, 3u) << "one every 0.2 s";
  EXPECT_GT(first->transform()->position().y, startY + 4) << "rising at 12 units a second or more";
  kit->StopSpawningUpSwords();
  EXPECT_FALSE(kit->UpSwordStreamRunning());
  EXPECT_EQ(Spawned(0.5f), 3u) << "no more after the stop";
}

TEST_F(SelvaranVolleys, WithUpgradeFiveEveryPipPaidSendsATrackingBlade) {
  Begin(5, 4);
  kit->transformCounter = 3;
  engine::GameEvents::ClearRecent();
  ASSERT_TRUE(kit->ConsumeSwordMomentum(3, false));
  std::set<int64_t> seen;
  std::vector<int> bornAt;
  for (int f = 0; f < 30; ++f) {
    const size_t before = seen.size();
    Collect<射弹移动轨迹>("SelvaranBlade(Clone)", seen);
    if (seen.size() > before) bornAt.push_back(f);
    Frame();
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(bornAt.front(), 0);
  EXPECT_NEAR(bornAt.back(), 10, 1) << "0.08 s apart";
  Seconds(1);
  EXPECT_EQ(HitsOn("SelvaranBlade(Clone)", "Dummy"), 3);
  for (const auto& e : Events("hit")) {
    if (e["attacker"] == "SelvaranBlade(Clone)") {
      EXPECT_NEAR(e["damage"].get<float>(), body->ATK * 0.3f, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace selvaran_test
