// Selvaran's skill on a fielded hero: the paid normal skill against the counter stance of too
// little energy, the stance's one blade and its counter, the pip the first dodged hit gives, the
// Feiguang slashes that spend Guanzhi before pips and end the transformation, and the parry
// counter's approach in real time.
#include <set>

#include "combat/body/attackdata.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/time.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

class SelvaranSkills : public SelvaranTest {
 protected:
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    SelvaranTest::TearDown();
  }
  // A hit offered to the hero by the dummy (raised before the parry gate, as the body does).
  void HitByDummy() {
    Attackdata hit;
    hit.setdata();
    hit.Source = dummy;
    body->OnGethit.Raise(hit);
  }
  // The blades alive now, by identity, added to `seen`.
  static void CountBlades(std::set<int64_t>& seen) {
    for (const auto* blade : engine::FindObjectsOfType<射弹移动轨迹>())
      if (blade->gameObject()->name() == "SelvaranBlade(Clone)") seen.insert(blade->gameObject()->GetInstanceID());
  }
};

TEST_F(SelvaranSkills, ThirtyEnergyPaysForTheSkillAndItsPipAndLessIsTheCounterStance) {
  for (float energy : {29.0f, 30.0f}) {
    SCOPED_TRACE(energy);
    engine::World::Get().Reset();
    SetUp();
    Begin();
    body->energy = energy;
    Tap(KeyCode::E);
    EXPECT_EQ(kit->currentState, State::Skill);
    if (energy < 30) {
      EXPECT_EQ(Clip(), "parry2") << "the counter stance";
      EXPECT_GE(body->energy, 29) << "and it costs nothing";
      EXPECT_EQ(kit->transformCounter, 0);
    } else {
      EXPECT_EQ(Clip(), "d 1") << "the first dash";
      EXPECT_LT(body->energy, 1);
      EXPECT_EQ(kit->transformCounter, 1);
      // Three dashes, five clones throwing swords, the finale's sword and area.
      auto clones = [] {
        std::vector<Selvaran*> out;
        for (Selvaran* s : engine::FindObjectsOfType<Selvaran>())
          if (s->isClone) out.push_back(s);
        return out;
      };
      ASSERT_TRUE(FramesUntil([&] { return clones().size() == 5; }, 200));
      for (Selvaran* clone : clones()) {
        const Controlable* copy = clone->maincode.Get();
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isInvincible) << "a copy takes no hits";
        EXPECT_FALSE(copy->isControlable) << "nor input";
      }
      ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 300));
      EXPECT_GT(HitsByName("SelvaranSword(Clone)"), 0);
      EXPECT_GT(HitsByName("SelvaranArea(Clone)"), 0);
    }
  }
}

TEST_F(SelvaranSkills, TheLowEnergyStanceFiresOneBladeAndAHitTurnsItIntoTheCounter) {
  for (bool hit : {false, true}) {
    SCOPED_TRACE(hit ? "struck during the stance" : "left alone");
    engine::World::Get().Reset();
    SetUp();
    Begin();
    Tap(KeyCode::E);
    ASSERT_TRUE(kit->alternativeSkillRoutineActive);
    std::set<int64_t> blades;
    for (int f = 0; f < 240 && kit->currentState == State::Skill; ++f) {
      if (hit && f == 5) HitByDummy();
      Frame();
      CountBlades(blades);
    }
    EXPECT_EQ(kit->currentState, State::Idle);
    if (!hit) {
      EXPECT_EQ(blades.size(), 1u) << "exactly one blade";
      continue;
    }
    EXPECT_LE(blades.size(), 1u) << "never two";
    EXPECT_GT(HitsByName("SelvaranArea(Clone)"), 0) << "the counter strikes where the attacker stood";
    bool countered = false;
    for (const auto& m : Events("move")) countered |= m["move"] == "s";
    EXPECT_TRUE(countered);
  }
}

TEST_F(SelvaranSkills, OnlyTheFirstHitTheNormalSkillDodgesGivesAPip) {
  Begin();
  body->energy = 100;
  Tap(KeyCode::E);
  ASSERT_EQ(kit->transformCounter, 1) << "the skill's own pip";
  HitByDummy();
  HitByDummy();
  EXPECT_EQ(kit->transformCounter, 2) << "one more for the first dodged hit only";
}

TEST_F(SelvaranSkills, FeiguangSpendsTheStackFirstThenThePipsAndHeldToTheLastEndsTheTransformation) {
  Begin();
  TransformByHold();
  kit->forceLandingDuringSkill = true;
  ASSERT_TRUE(FramesUntil([&] { return body->OnGround && kit->currentState == State::Idle; }, 120));
  kit->transformCounter = 2;
  kit->guanzhiStacks = 1;
  engine::GameEvents::ClearRecent();
  Down(KeyCode::E);
  ASSERT_TRUE(FramesUntil([&] { return kit->endingTransformation; }, 240));
  Up(KeyCode::E);
  int slashes = 0;
  for (const auto& m : Events("move")) slashes += m["move"] == "Selvaran变身斩击";
  EXPECT_EQ(slashes, 3) << "one Guanzhi stack and two pips";
  EXPECT_EQ(kit->transformCounter, 0);
  EXPECT_EQ(kit->guanzhiStacks, 0);
  EXPECT_EQ(kit->currentState, State::EndTransform);
}

TEST_F(SelvaranSkills, ATransformedTapOnTheGroundIsTheStanceAndItsCounterQueuesJiWithAPipLeft) {
  Begin();
  TransformByHold();
  kit->forceLandingDuringSkill = true;
  ASSERT_TRUE(FramesUntil([&] { return body->OnGround && kit->currentState == State::Idle; }, 120));
  kit->transformCounter = 1;
  Frames(90);  // a long rest: the idle clip has looped past its end
  ASSERT_GT(Anim()->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);
  Tap(KeyCode::E);
  ASSERT_TRUE(FramesUntil([&] { return Clip() == "parry2"; }, 60)) << "read as a tap, then the stance";
  HitByDummy();
  ASSERT_TRUE(FramesUntil([&] { return kit->currentMingxinMove == Move::Ji; }, 240)) << "the counter, then Ji";
  EXPECT_EQ(Clip(), "badao");
}

TEST_F(SelvaranSkills, TheParryCounterCarriesTheHeroInFrontOfTheAttackerInRealTime) {
  Begin();
  dummy->direction = -1;  // it faces the hero, who stands to its left
  Attackdata hit;
  hit.setdata();
  hit.Source = dummy;
  body->OnParry.Raise(hit);
  ASSERT_EQ(kit->currentState, State::Parry);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::Parry; }, 240));
  ASSERT_EQ(kit->attackIndex, 10) << "leaving the parry readies the counter";
  engine::Time::SetTimeScale(0.15f);  // bullet time
  Click();
  ASSERT_EQ(Clip(), "Selvaranspecialattack1");
  ASSERT_TRUE(kit->ParryApproachRunning());
  const float front = dummy->transform()->position().x - 2;
  int frames = 0;
  while (kit->ParryApproachRunning() && frames < 60) {
    Frame();
    ++frames;
  }
  EXPECT_LE(frames, 9) << "0.12 s of real time, whatever the time scale";
  EXPECT_NEAR(body->rb.Get()->position().x, front, 1e-3f) << "two units in front of the side it faces";
  EXPECT_FLOAT_EQ(body->direction, 1) << "facing the attacker";
}

}  // namespace
}  // namespace selvaran_test
