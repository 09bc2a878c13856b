// The state-machine hero's attack state: the ground and air combos advanced by the 0.2 s input
// buffer at each clip's end, the hold-to-charge with its pips, stages, release, volleys and the
// charged slash, the aimed blade of the third step, and what an attack start costs and gives.
#include <cmath>
#include <vector>

#include "tests/heroes/player_fixture.h"

namespace player_test {
namespace {

// Drives the attack state with key input, simulated time and animation events fired by hand, then
// reads back clips, pips, energy, blades and state. A StopAttacking event stands for a clip's end
// and a Combo event for the moment inside a clip when a charge stage or a throw happens. Order
// matters: the input must be held or buffered before the clip-end event, because that event
// chooses between the next step, a charge and idle. Tests that loop over cases reset the world and
// run SetUp again, so no case inherits another's counters.
class PlayerAttack : public PlayerTest {
 protected:
  // A press that reaches the buffer: the input held for one frame inside the attack.
  static void BufferPress() {
    Tap(KeyCode::Mouse0);
    Frame();
  }
  // The hero starts an attack from idle with one press.
  static void StartCombo() {
    Tap(KeyCode::Mouse0);
    Frame();
  }
  // Counts the blades that exist now, not those ever thrown, so the totals in the charge tests add
  // up only while the earlier blades are still in flight.
  static int Blades() { return static_cast<int>(engine::FindObjectsOfType<射弹移动轨迹>().size()); }
};

TEST_F(PlayerAttack, TheGroundComboRunsOneToFiveThenTwoToFiveWhileTheBufferIsFed) {
  Player* hero = HeroInIdle();
  StartCombo();
  std::vector<std::string> clips{ClipOf(hero)};
  for (int i = 0; i < 6; ++i) {
    // The press has to come before the clip-end event, which reads the buffer. After step 5 the
    // combo goes back to step 2, so ATTACK1 appears only as the opener.
    BufferPress();
    hero->AnimationTriggerEvent(Trigger::StopAttacking);
    clips.push_back(ClipOf(hero));
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"OriselleATTACK1", "OriselleATTACK2", "OriselleATTACK3", "OriselleATTACK4",
                                             "OriselleATTACK5", "OriselleATTACK2", "OriselleATTACK3"}));
}

TEST_F(PlayerAttack, TheAirComboWrapsAfterItsFourthStep) {
  Player* hero = HeroInIdle();
  // High above the floor: idle sees the fall and the hero counts as airborne.
  hero->rb.Get()->SetPosition({0, 60});
  Frames(3);
  ASSERT_TRUE(hero->jumping);
  StartCombo();
  std::vector<std::string> clips{ClipOf(hero)};
  // In the air the opener is JA2 and the fourth clip is JA1. The wrap then leads to JA3, so JA2
  // does not come round again.
  for (int i = 0; i < 5; ++i) {
    BufferPress();
    hero->AnimationTriggerEvent(Trigger::StopAttacking);
    clips.push_back(ClipOf(hero));
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"OriselleJA2", "OriselleJA3", "OriselleJA4", "OriselleJA1", "OriselleJA3",
                                             "OriselleJA4"}));
}

TEST_F(PlayerAttack, APressCountsWhenItCameWithinTheLastFifthOfASecond) {
  struct Case {
    float secondsBeforeEnd;
    bool continues;
  };
  for (const Case c : {Case{0.1f, true}, Case{0.25f, false}}) {
    SCOPED_TRACE(c.secondsBeforeEnd);
    engine::World::Get().Reset();
    SetUp();
    Player* hero = HeroInIdle();
    StartCombo();
    Seconds(0.2f);
    BufferPress();
    // BufferPress has already let one frame pass since the press, so that frame is taken off: for
    // 0.1 the wait is 0.0833 s and the clip ends 0.1 s after the press.
    Seconds(c.secondsBeforeEnd - 1.0f / 60);
    hero->AnimationTriggerEvent(Trigger::StopAttacking);
    EXPECT_EQ(StateOf(hero), c.continues ? "Attack" : "Idle");
    // A press that is too old lets the hero fall back to idle with the combo at step 1. A fresh
    // one moves it to step 2.
    EXPECT_EQ(hero->attackcount, c.continues ? 2 : 1);
  }
}

TEST_F(PlayerAttack, HoldingWithTooFewPipsKeepsTheComboGoing) {
  Player* hero = HeroInIdle();
  // Starting a charge costs two pips, so one is too few. The held input still carries the combo to
  // step 2, although it went down 0.4 s before the clip's end, longer than the buffer lasts.
  hero->ability_count = 1;
  Hold(KeyCode::Mouse0);
  Seconds(0.4f);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  EXPECT_EQ(StateOf(hero), "Attack");
  EXPECT_FALSE(hero->AttackState->charging);
  EXPECT_EQ(hero->attackcount, 2);
  EXPECT_EQ(hero->ability_count, 1) << "a failed spend leaves the pips";
}

// Six pips, the input held throughout: the charge starts (4 left), two stages pay (2, then 0), the
// third cannot and releases at tier 3 with a forward and a backward volley; 0.3 s later idle at
// step 2. With upgrade 3 the charged blows deal 1.6 times the damage.
TEST_F(PlayerAttack, AFullChargeSpendsItsPipsStageByStageAndReleasesWithVolleys) {
  Player* hero = HeroInIdle(0, [](Player& p, Oriselle& kit) {
    p.Level = 3;
    kit.blade = engine::AssetRef<engine::Template>("OriselleBlade");
  });
  // A hero begins with three pips, so three more fill the row to its limit of six.
  hero->Add_Resource(3);
  ASSERT_EQ(hero->ability_count, 6);
  Hold(KeyCode::Mouse0);
  Seconds(0.4f);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  PlayerAttackState& a = *hero->AttackState;
  ASSERT_TRUE(a.charging);
  EXPECT_EQ(ClipOf(hero), "OriselleStamina");
  EXPECT_TRUE(hero->isInvincible);
  EXPECT_EQ(hero->ability_count, 4);
  hero->AnimationTriggerEvent(Trigger::Combo);
  EXPECT_EQ(hero->ability_count, 2);
  hero->AnimationTriggerEvent(Trigger::Combo);
  EXPECT_EQ(hero->ability_count, 0);
  EXPECT_EQ(Blades(), 0) << "no volleys before the release without upgrade 6";
  // No pips are left for a third stage, so this event itself releases the charge. The key comes up
  // only afterwards and is not what ends it.
  hero->AnimationTriggerEvent(Trigger::Combo);
  Release(KeyCode::Mouse0);
  EXPECT_TRUE(a.charged);
  EXPECT_TRUE(a.blade);
  // Two pips for the start and two for each paid stage: 2 + 2 + 2 = 6, which is tier 3. Each tier
  // adds 0.2 to the multiplier, giving 1 + 3 * 0.2 = 1.6.
  EXPECT_EQ(a.spentResource, 6);
  EXPECT_EQ(hero->chargedAttackTier, 3);
  EXPECT_FLOAT_EQ(hero->UpgradeDamageMultiplier(), 1.6f);
  EXPECT_FLOAT_EQ(hero->anim.Get()->speed, 0) << "the clip freezes";
  EXPECT_FALSE(hero->isInvincible);
  EXPECT_EQ(Blades(), 2) << "the first blade of each volley at once";
  // Each volley throws at 0, 0.1 and 0.2 s, so by 0.25 s both are complete.
  Seconds(0.25f);
  EXPECT_EQ(Blades(), 6) << "three blades forward, three back, 0.1 s apart";
  Seconds(0.1f);
  EXPECT_EQ(StateOf(hero), "Idle");
  EXPECT_EQ(hero->attackcount, 2);
  // The tier and the clip speed must both be put back on leaving. Otherwise later blows would keep
  // the charge bonus and later clips would stay frozen.
  EXPECT_EQ(hero->chargedAttackTier, 0);
  EXPECT_FLOAT_EQ(hero->anim.Get()->speed, 1);
}

TEST_F(PlayerAttack, UpgradeSixFiresVolleysAtTheFirstTwoStages) {
  Player* hero = HeroInIdle(0, [](Player& p, Oriselle& kit) {
    p.Level = 6;
    kit.blade = engine::AssetRef<engine::Template>("OriselleBlade");
  });
  hero->Add_Resource(3);
  Hold(KeyCode::Mouse0);
  Seconds(0.4f);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  // No time passes between the two events, so each volley shows just its first blade: one after
  // stage 1, then two more, making three.
  hero->AnimationTriggerEvent(Trigger::Combo);
  EXPECT_EQ(Blades(), 1) << "stage 1: a forward volley";
  hero->AnimationTriggerEvent(Trigger::Combo);
  EXPECT_EQ(Blades(), 3) << "stage 2: forward and backward volleys";
}

TEST_F(PlayerAttack, AChargeReleasedAtItsFirstStageIsTierOne) {
  Player* hero = HeroInIdle(0, [](Player&, Oriselle& kit) { kit.blade = engine::AssetRef<engine::Template>("OriselleBlade"); });
  hero->Add_Resource(3);
  Hold(KeyCode::Mouse0);
  Seconds(0.4f);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  // The key comes up before the first stage event. That event then releases the charge instead of
  // paying for another stage, so only the two pips of the start are spent.
  Release(KeyCode::Mouse0);
  Frame();
  hero->AnimationTriggerEvent(Trigger::Combo);
  EXPECT_TRUE(hero->AttackState->charged);
  EXPECT_EQ(hero->AttackState->spentResource, 2);
  EXPECT_EQ(hero->chargedAttackTier, 1);
  Seconds(0.25f);
  EXPECT_EQ(Blades(), 3) << "one forward volley";
}

TEST_F(PlayerAttack, AChargeClipThatEndsBeforeTheReleaseTurnsIntoTheChargedSlash) {
  Player* hero = HeroInIdle();
  Hold(KeyCode::Mouse0);
  Seconds(0.4f);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  ASSERT_TRUE(hero->AttackState->charging);
  // A second clip end with no Combo event in between means that no release happened. The charge
  // then becomes the slash, which has its own step number 6, outside the five combo steps.
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  EXPECT_EQ(ClipOf(hero), "OriselleSAttack1");
  EXPECT_EQ(hero->attackcount, 6);
  EXPECT_TRUE(hero->isInvincible) << "the charge's invulnerability lasts through the slash";
  EXPECT_EQ(hero->chargedAttackTier, 1);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  EXPECT_EQ(StateOf(hero), "Idle");
  EXPECT_EQ(hero->attackcount, 2);
}

TEST_F(PlayerAttack, ADashOutOfAChargeEndsTheCombo) {
  Player* hero = HeroInIdle();
  Hold(KeyCode::Mouse0);
  Seconds(0.4f);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  ASSERT_TRUE(hero->AttackState->charging);
  // The start took two of the three pips, and the one left cannot pay for a stage, so the charge
  // is released here. The dash cuts in before the release has run its 0.3 s, and the combo goes to
  // step 1 instead of 2.
  hero->AnimationTriggerEvent(Trigger::Combo);
  Tap(KeyCode::LeftShift);
  EXPECT_EQ(StateOf(hero), "Dash");
  EXPECT_EQ(hero->attackcount, 1);
  EXPECT_FALSE(hero->AttackState->charging);
}

TEST_F(PlayerAttack, GroundStepsFourAndFiveCannotBeHurt) {
  Player* hero = HeroInIdle();
  Mainbehavier* goblin = MakeOpponent("Goblin", 3);
  // A full meter could pay for a parry, so finding it still at 60 afterwards shows that
  // invincibility is checked first.
  hub->ParryTime = 60;
  // An attack start plays the step this field names, so a test can open on any step without
  // playing the ones before it.
  hero->attackcount = 4;
  StartCombo();
  ASSERT_EQ(ClipOf(hero), "OriselleATTACK4");
  const float before = hero->health;
  hero->gethit(HitFrom(goblin, 50));
  EXPECT_FLOAT_EQ(hero->health, before);
  EXPECT_EQ(StateOf(hero), "Attack") << "invincible: no parry either";
  EXPECT_FLOAT_EQ(gm->avoidhitcount, 1);
  EXPECT_FLOAT_EQ(hub->ParryTime, 60);
}

TEST_F(PlayerAttack, EachAttackStartGivesEnergyAndTheFifthStepPaysWithUpgradeTwo) {
  struct Case {
    int level;
    int pipsAfter;
    float energyAfter;
  };
  // Each start gives 2 energy. With upgrade 2 the fifth step adds one pip and 10 energy: 3 + 1 = 4
  // pips and 2 + 10 = 12 energy.
  for (const Case c : {Case{0, 3, 2}, Case{2, 4, 12}}) {
    SCOPED_TRACE(c.level);
    engine::World::Get().Reset();
    SetUp();
    Player* hero = HeroInIdle(0, [&c](Player& p, Oriselle&) { p.Level = c.level; });
    hero->attackcount = 5;
    hero->ult_energy = 2990;
    StartCombo();
    ASSERT_EQ(ClipOf(hero), "OriselleATTACK5");
    EXPECT_EQ(hero->ability_count, c.pipsAfter);
    EXPECT_NEAR(hero->energy, c.energyAfter, 1e-4);
    EXPECT_FLOAT_EQ(hero->ult_energy, 3000) << "capped at the full 3000";
  }
}

TEST_F(PlayerAttack, TheThirdStepThrowsABladeAtTheNearestOpponent) {
  Player* hero = HeroInIdle(0, [](Player&, Oriselle& kit) { kit.blade = engine::AssetRef<engine::Template>("OriselleBlade"); });
  MakeOpponent("Goblin", -6);
  hero->attackcount = 3;
  StartCombo();
  hero->AnimationTriggerEvent(Trigger::Combo);
  const auto blades = engine::FindObjectsOfType<射弹移动轨迹>();
  ASSERT_EQ(blades.size(), 1u);
  EXPECT_FLOAT_EQ(hero->direction, -1) << "she turns to the target behind her";
  // Straight left can be reported as 180 or -180, so the sign is dropped before comparing.
  EXPECT_NEAR(std::fabs(blades[0]->angle), 180, 3) << "aimed at it";
  EXPECT_EQ(blades[0]->enemytag, "enemy");
  EXPECT_FLOAT_EQ(blades[0]->damage, 20) << "ATK 20 at 100%";
}

TEST_F(PlayerAttack, OnlyTheLastAreaOfASwingDecidesTheCameraEffectAndTheReward) {
  struct Case {
    bool firstReaches, lastReaches;
    bool rewarded;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
    SCOPED_TRACE(c.firstReaches);
    engine::World::Get().Reset();
    SetUp();
    Player* hero = HeroInIdle(0, [this, &c](Player& p, Oriselle&) {
      p.cameraeffect = 1;
      // The fixture's own areas are removed because the order of the list is what is tested: Near
      // is handled first, Far last.
      p.attackarea.clear();
      AddArea(&p, "Near", c.firstReaches ? 2.5f : 0.3f, c.firstReaches ? 1.0f : 0.2f);
      AddArea(&p, "Far", c.lastReaches ? 2.5f : 0.3f, c.lastReaches ? 1.0f : 0.2f);
    });
    MakeOpponent("Goblin", 3);
    Frames(2);
    const int hitsBefore = EventCount("hit");
    hero->DoDamage();
    EXPECT_EQ(EventCount("hit") - hitsBefore, 1) << "the goblin is struck once";
    // The target is kept even when the last area misses. Only the camera effect depends on that
    // area.
    EXPECT_NE(hero->CurrentTarget.Get(), nullptr);
    EXPECT_EQ(hero->PauseT > 0, c.rewarded) << "the camera effect";
  }
}

}  // namespace
}  // namespace player_test
