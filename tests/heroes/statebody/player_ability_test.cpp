// The state-machine hero's ability state: what each ability costs and gives, the skill's follow-up
// and the free skill, the air skill, the ultimate's slow time through the game manager's time-scale
// gate (also when the game is paused, and when the hero leaves the field before it is over), the
// switch-parry stance and the ward-off counter.
#include "combat/body/parryproperty.h"
#include "engine/core/time.h"
#include "tests/heroes/player_fixture.h"

namespace player_test {
namespace {

// Plays the hero's abilities from key press to clip end and checks what each one costs, grants and
// leaves behind. A test usually brings the hero to idle, sets her energies or the parry meter,
// then presses a key or calls gethit directly. The clips raise no events here, so a test must send
// StopAttacking or Combo itself before the state can move on. Tests that loop over cases reset the
// world and call SetUp again for each one, and everything made for the previous case is gone.
class PlayerAbility : public PlayerTest {
 protected:
  void TearDown() override {
    // Parry properties are reached through static calls, not through the scene, so they are
    // cleared here to keep one test's property out of the next.
    ParryProperty::ClearParryProperty();
    PlayerTest::TearDown();
  }
  static void StartSkill() {
    Hold(KeyCode::E);
    Frame();
    Release(KeyCode::E);
    Frame();
  }
  // Runs a single frame, unlike StartSkill, so the caller sees the slow time right as it begins;
  // the release of Q shows in the next frame the test runs.
  static void StartUltimate() {
    Hold(KeyCode::Q);
    Frame();
    Release(KeyCode::Q);
  }
};

TEST_F(PlayerAbility, EachAbilityHasItsCostsAndGains) {
  struct Case {
    const char* name;
    int level;
    float energy, ult;
    std::function<void(Player*)> start;
    const char* clip;
    int pips;
    float energyAfter, ultAfter, meterAfter;
  };
  // The expected values follow from the starting ones: the skill takes 30 (50 to 20), the air
  // skill 20 (50 to 30). The ultimate starts with 3000 and ends at 0, not 120, so its own gain is
  // not left over.
  const Case cases[] = {
      {"skill", 0, 50, 0, [](Player*) { StartSkill(); }, "OriselleAbility", 2, 20, 120, 20},
      {"skill with upgrade 1", 1, 50, 0, [](Player*) { StartSkill(); }, "OriselleAbility", 3, 20, 120, 20},
      {"ultimate", 0, 0, 3000, [](Player*) { StartUltimate(); }, "OriselleULT", 3, 0, 0, 50},
      {"ultimate with upgrade 5", 5, 0, 3000, [](Player*) { StartUltimate(); }, "OriselleULT", 6, 0, 0, 50},
      {"air skill", 0, 50, 0,
       [](Player* h) {
         // Puts her far above the floor, so that she is still in the air when E is pressed and the
         // air version is chosen.
         h->rb.Get()->SetPosition({0, 60});
         Frames(3);
         StartSkill();
       },
       "OriselleJA1", 1, 30, 120, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    SetUp();
    // The level is set while the hero is still inactive, so it is in place before her first frame.
    Player* hero = HeroInIdle(0, [&c](Player& p, Oriselle&) { p.Level = c.level; });
    hero->energy = c.energy;
    hero->ult_energy = c.ult;
    // She starts with three pips and the count is capped at 6. From 3, the six pips of the
    // upgraded ultimate would be hidden by the cap.
    hero->ability_count = 0;
    hub->ParryTime = 20;
    c.start(hero);
    EXPECT_EQ(StateOf(hero), "Ability");
    EXPECT_EQ(ClipOf(hero), c.clip);
    EXPECT_EQ(hero->ability_count, c.pips);
    EXPECT_NEAR(hero->energy, c.energyAfter, 0.1f);
    EXPECT_FLOAT_EQ(hero->ult_energy, c.ultAfter) << "120 for every ability; the ultimate then spends 3000";
    EXPECT_NEAR(hub->ParryTime, c.meterAfter, 0.2f) << "the ultimate refills 30 of the meter";
    EXPECT_TRUE(hero->isInvincible);
    EXPECT_EQ(hero->attackcount, 4) << "the next attack after an ability is step 4";
  }
}

TEST_F(PlayerAbility, TheSkillNeedsItsEnergyUnlessAParryMadeItFree) {
  Player* hero = HeroInIdle(0, [](Player& p, Oriselle&) { p.Level = 4; });
  hero->energy = 29;
  StartSkill();
  EXPECT_EQ(StateOf(hero), "Idle") << "29 is short of 30";
  // A parry with upgrade 4: a pip and a free skill.
  Hold(KeyCode::Mouse0);
  Frame();
  Release(KeyCode::Mouse0);
  // The meter has to cover the parry, which takes 10; the attack pressed just before is what lets
  // the hit be parried.
  hub->ParryTime = 60;
  hero->gethit(HitFrom(MakeOpponent("Goblin", 3), 20));
  EXPECT_TRUE(hero->nextSkillIsFree);
  EXPECT_EQ(hero->ability_count, 4);
  hero->AnimationTriggerEvent(Trigger::StopAttacking);  // the ward-off ends
  Frames(2);
  // Back to the amount that was refused above, so entering the ability now can only come from the
  // free skill.
  hero->energy = 29;
  StartSkill();
  EXPECT_EQ(StateOf(hero), "Ability");
  EXPECT_FLOAT_EQ(hero->energy, 29) << "the free skill costs nothing";
  EXPECT_FALSE(hero->nextSkillIsFree) << "and is used up";
}

TEST_F(PlayerAbility, TheFollowUpNeedsTheSkillsEnergyAgainWhenAskedFor) {
  struct Case {
    float energy;
    bool follows;
  };
  // The first part takes 30. From 30 nothing is left for the follow-up; from 60 the second part
  // takes the other 30 and ends at 0.
  for (const Case c : {Case{30, false}, Case{60, true}}) {
    SCOPED_TRACE(c.energy);
    engine::World::Get().Reset();
    SetUp();
    Player* hero = HeroInIdle();
    hero->energy = c.energy;
    // E is not released: holding it through the Combo event is how the follow-up is asked for.
    Hold(KeyCode::E);
    Frame();
    hero->AnimationTriggerEvent(Trigger::Combo);
    Frame();
    hero->AnimationTriggerEvent(Trigger::StopAttacking);
    EXPECT_EQ(StateOf(hero), c.follows ? "Ability" : "Idle");
    if (c.follows) {
      EXPECT_EQ(ClipOf(hero), "OriselleAbility2");
      EXPECT_FLOAT_EQ(hero->energy, 0);
      EXPECT_EQ(hero->ability_count, 6) << "3 to start, 2 for each part, capped at 6";
    }
  }
}

TEST_F(PlayerAbility, TheUltimateSlowsTimeThroughTheGateForTwoRealSeconds) {
  Player* hero = HeroInIdle();
  hero->ult_energy = 3000;
  StartUltimate();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  // The clip speed cancels the time scale: 0.2 * 5 = 1.
  EXPECT_FLOAT_EQ(hero->anim.Get()->speed, 5) << "her clips keep their real-time pace";
  EXPECT_FALSE(gm->changecharacterable) << "no switch during the slow time";
  hero->AnimationTriggerEvent(Trigger::StopAttacking);  // a short clip: the slow time goes on
  EXPECT_EQ(StateOf(hero), "Idle");
  Seconds(0.8f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  gm->PauseGame();
  Frame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "a paused game stays stopped";
  // With the 0.8 s before, this passes the two seconds. Game time stands still during the pause,
  // so the slow time can only end here if it counts real time.
  Seconds(1.3f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the slow time's end does not unpause it";
  EXPECT_FLOAT_EQ(hero->anim.Get()->speed, 1);
  EXPECT_TRUE(gm->changecharacterable);
  gm->ResumeGame();
  Frame();
  // Resuming gives 1 and not 0.2, because the slow time ran out during the pause.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(PlayerAbility, TheSlowTimeEndsOnItsScheduleWhenTheHeroLeavesTheField) {
  Player* hero = HeroInIdle();
  hero->ult_energy = 3000;
  StartUltimate();
  // She parks only from idle, so the ultimate's clip has to end first.
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  gm->player = nullptr;  // another hero comes in; this one parks from idle
  Frames(2);
  ASSERT_FALSE(hero->gameObject()->activeSelf());
  // An inactive hero takes no steps of her own, so restoring the time scale must not depend on her
  // updates.
  Seconds(2.1f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the game is not left slowed";
  EXPECT_TRUE(gm->changecharacterable) << "nor switching blocked";
}

TEST_F(PlayerAbility, WithUpgradeFiveTheUltimatesEndGivesTenSecondsOfMoreDamage) {
  Player* hero = HeroInIdle(0, [](Player& p, Oriselle&) { p.Level = 5; });
  hero->ult_energy = 3000;
  StartUltimate();
  EXPECT_FLOAT_EQ(hero->UpgradeDamageMultiplier(), 1);
  // The bonus starts when the ultimate's clip ends, not when the ultimate is used.
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  EXPECT_FLOAT_EQ(hero->UpgradeDamageMultiplier(), 1.25f);
  // Moves the end of the bonus just into the past instead of playing ten seconds.
  hero->ultimateDamageBuffEndTime = engine::Time::time() - 0.01f;
  EXPECT_FLOAT_EQ(hero->UpgradeDamageMultiplier(), 1);
}

TEST_F(PlayerAbility, TheWardOffParriesWhileTheMeterLastsThenOnlyDodges) {
  Player* hero = HeroInIdle();
  Mainbehavier* goblin = MakeOpponent("Goblin", 3);
  Hold(KeyCode::Mouse0);
  Frame();
  Release(KeyCode::Mouse0);
  // Enough for exactly two parries at 10 each: 20, 10, 0. The third hit finds the meter empty.
  hub->ParryTime = 20;
  hero->gethit(HitFrom(goblin, 20));
  ASSERT_EQ(hero->AbilityState->type, 5);
  EXPECT_FLOAT_EQ(hub->ParryTime, 10);
  EXPECT_FLOAT_EQ(goblin->stiffness, 2) << "the attacker staggers";
  hero->gethit(HitFrom(goblin, 20));
  EXPECT_FLOAT_EQ(hub->ParryTime, 0) << "parried again, the ward-off starting over";
  EXPECT_EQ(ClipOf(hero), "Wardoff");
  const float before = hero->health;
  hero->gethit(HitFrom(goblin, 20));
  EXPECT_FLOAT_EQ(hero->health, before) << "the ward-off is invincible";
  // All three hits count as avoided, but only the first two are logged as parries.
  EXPECT_FLOAT_EQ(gm->avoidhitcount, 3);
  EXPECT_EQ(EventCount("parry"), 2);
}

TEST_F(PlayerAbility, TheSwitchParryStanceTakesTheNextHitAsAParry) {
  struct Case {
    float meter;
    const char* after;
    bool damaged;
  };
  // A parry needs the full 10, so 9 is the nearest whole value that fails. StateOf gives "none"
  // when the hero has no current state.
  for (const Case c : {Case{10, "Ability", false}, Case{9, "none", true}}) {
    SCOPED_TRACE(c.meter);
    engine::World::Get().Reset();
    SetUp();
    Player* hero = HeroInIdle();
    Mainbehavier* goblin = MakeOpponent("Goblin", 3);
    hero->StartParry();
    // Set after the stance has begun: the meter is judged when the hit lands.
    hub->ParryTime = c.meter;
    const float before = hero->health;
    hero->gethit(HitFrom(goblin, 20));
    EXPECT_EQ(StateOf(hero), c.after);
    EXPECT_EQ(hero->health < before, c.damaged);
    if (!c.damaged) {
      EXPECT_EQ(hero->AbilityState->type, 5) << "the parry turns into the ward-off";
    }
  }
}

TEST_F(PlayerAbility, TheGameManagersSwitchParryReachesTheIncomingHero) {
  Player* hero = MakeHero();
  BringIn(hero);
  Frame();
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  Frames(2);
  Mainbehavier* goblin = MakeOpponent("Goblin", 3);
  ParryProperty::CreateParryProperty({2, 0}, {3, 0}, 1, goblin->transform(), 1);
  hub->ParryTime = 60;
  hero->StartParry();  // what the switch calls on a hero without a kit
  // -2 is the stance still waiting for a hit; a parried hit turns it into 5, the ward-off.
  EXPECT_EQ(hero->AbilityState->type, -2);
  EXPECT_TRUE(hero->attacking);
}

TEST_F(PlayerAbility, TheEntranceCostsAndGivesNothing) {
  // Built step by step because HeroInIdle would already have ended the entrance.
  Player* hero = MakeHero();
  BringIn(hero);
  Frame();
  EXPECT_EQ(ClipOf(hero), "OriselleShowUp");
  EXPECT_TRUE(hero->isInvincible);
  EXPECT_FLOAT_EQ(hero->ult_energy, 0);
  EXPECT_EQ(hero->ability_count, 3) << "the three starting pips only";
  // Other abilities would set this to 4 and add 120 to the ultimate's energy.
  EXPECT_EQ(hero->attackcount, 1) << "the combo is not moved on";
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  EXPECT_EQ(StateOf(hero), "Idle");
  EXPECT_FALSE(hero->isInvincible);
}

}  // namespace
}  // namespace player_test
