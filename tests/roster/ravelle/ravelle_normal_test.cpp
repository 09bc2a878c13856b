// Ravelle启行 in its normal form: the two-shot combo and its timer, the assist charges spent by the
// held attack and by the switch-in entry and refilled by the skill, the skill's cooldown and attack
// bonus, and the kit's own ultimate energy.
#include "tests/roster/ravelle/ravelle_fixture.h"

namespace ravelle_test {
namespace {

class RavelleNormal : public RavelleTest {
 protected:
  // Holds Attack until the held attack starts (or `limit` frames pass); true when it did.
  bool HoldAttackUntilSpecial(int limit = 120) {
    // The button goes up again on both outcomes, so a hold that times out cannot leave Attack
    // pressed for the steps that follow. The result is kept first, because the release comes
    // before the return.
    Down(KeyCode::Mouse0);
    const bool started = FramesUntil([&] { return kit->currentState == State::SpecialAttack; }, limit);
    Up(KeyCode::Mouse0);
    return started;
  }
};

TEST_F(RavelleNormal, TheComboAlternatesItsTwoShotsAndStartsAgainAfterItsTimer) {
  Begin();
  std::vector<std::string> clips;
  for (int i = 0; i < 3; ++i) {
    Tap(KeyCode::Mouse0);
    clips.push_back(Clip());
    // Each shot is waited out to Idle, so the next click counts as a new press and not as one made
    // during the running shot.
    FramesUntil([&] { return kit->currentState == State::Idle; }, 120);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"Attack1", "Attack2", "Attack1"}));
  EXPECT_GE(static_cast<int>(HitsBy("RavelleBullet(Clone)").size()), 1) << "the shots reach the dummy";
  // The third shot was Attack1, so without the timer the next click would give Attack2. 3.3 s lies
  // just past the 3.2 s limit, and the index is back at 0 before any new click.
  Seconds(3.3f);
  EXPECT_EQ(kit->attackIndex, 0);
  Tap(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "Attack1") << "a combo left for 3.2 s starts again";
}

TEST_F(RavelleNormal, AHeldAttackSpendsAChargeOnTheTwoDroneStrikeAndWithoutOneStartsNothing) {
  Begin();
  Seconds(3);  // the entry's own two drones have done their volleys
  kit->assistCharges = 2;
  // Taken as a baseline, so that drones already on the field are not counted as the strike's two.
  const int drones = Objects("RavelleDrone(Clone)");
  ASSERT_TRUE(HoldAttackUntilSpecial());
  EXPECT_EQ(Clip(), "Skill3");
  EXPECT_EQ(kit->assistCharges, 1);
  EXPECT_EQ(Objects("RavelleDrone(Clone)"), drones + 2) << "the two assist drones";
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 240));
  // The drones go on firing after the hero's own clip has ended, hence a further second (60
  // frames) before their hits are counted.
  Frames(60);
  EXPECT_GE(static_cast<int>(HitsBy("RavelleBullet(Drone)").size()), 1) << "the drones' volleys land";

  Seconds(1);
  kit->assistCharges = 0;
  const int attacks = StatesEntered(State::Attack), specials = StatesEntered(State::SpecialAttack);
  Down(KeyCode::Mouse0);
  // Gives the press time to start its ordinary shot; a wait for Idle begun at once could succeed
  // before the shot had left Idle.
  Frames(2);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 120));  // the press's shot
  Frames(90);  // held well past the hold threshold
  Up(KeyCode::Mouse0);
  Frames(2);
  EXPECT_EQ(StatesEntered(State::SpecialAttack), specials) << "no held attack without a charge";
  EXPECT_EQ(StatesEntered(State::Attack), attacks + 1) << "the hold itself starts no further shot";
  EXPECT_EQ(kit->assistCharges, 0);
}

// The charges after a switch-in with `before`, the entry played or not.
struct EntryCase {
  int before;
  int after;
  bool entry;
};

class RavelleEntry : public RavelleNormal, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(RavelleEntry, SwitchingInSpendsAChargeOnTheEntryAndHoldsTheStatesUntilItHasPlayed) {
  const EntryCase c = GetParam();
  Begin();
  kit->assistCharges = c.before;
  // Called directly in place of a real switch. The charge is taken inside this call while the clip
  // starts only on the next frame, so the charges are checked before the Frame below.
  kit->onreset();
  EXPECT_EQ(kit->assistCharges, c.after);
  Frame();
  if (!c.entry) {
    EXPECT_FALSE(kit->enteringAssist);
    EXPECT_EQ(kit->currentState, State::Idle);
    return;
  }
  EXPECT_EQ(Clip(), "Skill5") << "played on the next frame";
  EXPECT_TRUE(kit->enteringAssist);
  Tap(KeyCode::Mouse0);  // no state runs its checks during the entry
  EXPECT_EQ(Clip(), "Skill5");
  ASSERT_TRUE(FramesUntil([&] { return !kit->enteringAssist; }, 240));
  EXPECT_EQ(kit->currentState, State::Idle);
  EXPECT_GE(NormalizedTime(), 0) << "Idle again once the entry has played";
}

// One charge pays for one entry: 2 leaves 1 and 3 leaves 2. With 0 the count stays at 0 instead of
// going negative, and the hero is in Idle without an entry.
INSTANTIATE_TEST_SUITE_P(Charges, RavelleEntry,
                         ::testing::Values(EntryCase{2, 1, true}, EntryCase{3, 2, true}, EntryCase{0, 0, false}));

TEST_F(RavelleNormal, AnEntryInterruptedByAnotherClipEndsAfterAQuarterSecond) {
  Begin();
  kit->assistCharges = 1;
  kit->onreset();
  Frame();
  ASSERT_EQ(Clip(), "Skill5");
  // Replaces the entry clip, so its end can never be seen. Only the time limit then frees the
  // hero, whose states would otherwise stay held.
  kit->animator.Get()->Play("Idle", 0, 0);
  // At 60 frames a second, 14 frames are 0.233 s and the 3 more below make 0.283 s, so the two
  // checks lie on either side of 0.25 s.
  Frames(14);
  EXPECT_TRUE(kit->enteringAssist) << "still waiting before 0.25 s";
  Frames(3);
  EXPECT_FALSE(kit->enteringAssist);
}

TEST_F(RavelleNormal, TheSkillRefillsTwoChargesAndRaisesTheAttackOnceForTenSecondsEveryFiveSeconds) {
  Begin();
  const float atk = body->ATK;
  // Starting from 0 shows the full refill of two, which the maximum of three would cut short from
  // 2 or 3.
  kit->assistCharges = 0;
  Tap(KeyCode::E);
  ASSERT_EQ(kit->currentState, State::Skill);
  EXPECT_EQ(Clip(), "Skill4");
  EXPECT_TRUE(body->isInvincible);
  EXPECT_EQ(kit->assistCharges, 2);
  // The timer may already have run for a frame by the time Tap returns, so the check allows one
  // and a half frames.
  EXPECT_NEAR(kit->skillCD, 5, 1.5f * modebody_test::kFrame);
  EXPECT_FLOAT_EQ(body->ATK, atk + 30);

  Seconds(4);
  kit->assistCharges = 2;
  Tap(KeyCode::E);
  EXPECT_NE(kit->currentState, State::Skill) << "refused during the cooldown";
  EXPECT_EQ(kit->assistCharges, 2);

  // Brings the wait to 5.1 s: the cooldown is over, but the first bonus of 10 s still runs. The
  // second use therefore overlaps it, and the attack must stay at +30, not reach +60, while the
  // timer goes back to 10.
  Seconds(1.1f);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 120));
  Tap(KeyCode::E);
  ASSERT_EQ(kit->currentState, State::Skill);
  EXPECT_EQ(kit->assistCharges, 3) << "two more, at most three";
  EXPECT_FLOAT_EQ(body->ATK, atk + 30) << "a renewed bonus is not added twice";
  EXPECT_NEAR(kit->damageBuffTimer, 10, 1.5f * modebody_test::kFrame);
  Seconds(10.2f);
  EXPECT_FALSE(kit->damageBuffActive);
  EXPECT_FLOAT_EQ(body->ATK, atk);
}

TEST_F(RavelleNormal, TheCooldownAndTheBonusRunOnWhileTheHeroIsBenched) {
  Begin();
  const float atk = body->ATK;
  Tap(KeyCode::E);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 120));
  Tap(KeyCode::Alpha2);
  ASSERT_TRUE(FramesUntil([&] { return !kit->oncontrol; }, 120));
  // Longer than both the 5 s cooldown and the 10 s bonus, all of it spent on the bench. The
  // cooldown must stop at exactly 0 and not run below it.
  Seconds(10.5f);
  EXPECT_FLOAT_EQ(kit->skillCD, 0);
  EXPECT_FALSE(kit->damageBuffActive);
  EXPECT_FLOAT_EQ(body->ATK, atk);
}

TEST_F(RavelleNormal, HitsFillTheOwnUltimateEnergyByThreePercentUpTo120) {
  Begin();
  kit->ult_energy = 0;
  Attackdata a;
  a.selfdamage = 100;
  // Raising the event by hand gives exact numbers: 3% of 100 is 3. The second hit would add 300 to
  // that, and the sum of 303 is held to 120.
  body->OnHit.Raise(a);
  EXPECT_FLOAT_EQ(kit->ult_energy, 3);
  a.selfdamage = 10000;
  body->OnHit.Raise(a);
  EXPECT_FLOAT_EQ(kit->ult_energy, 120);
}

TEST_F(RavelleNormal, TheUltimateNeedsAll120AndIsRefusedInTheMech) {
  Begin();
  // Just short of full: the press must neither start the transformation nor take any of the
  // energy.
  kit->ult_energy = 119.9f;
  Tap(KeyCode::Q);
  EXPECT_NE(kit->currentState, State::Transform);
  EXPECT_FLOAT_EQ(kit->ult_energy, 119.9f);
  kit->ult_energy = 120;
  Tap(KeyCode::Q);
  EXPECT_EQ(kit->currentState, State::Transform);
  EXPECT_FLOAT_EQ(kit->ult_energy, 0);
  EXPECT_TRUE(body->isInvincible) << "through the call of the mech";
}

TEST(RavelleFormat, TheEnergyCounterShowsAtLeastThreeDigits) {
  // The value is rounded, not cut off, and then padded with zeros: 7.4 becomes 007 and 59.5
  // becomes 060.
  const std::vector<std::pair<float, std::string>> cases = {{7.4f, "007"}, {120, "120"}, {0, "000"}, {59.5f, "060"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(Ravelle启行::FormatUltEnergy(value), text) << value;
}

// What each bought level changes, from the body's level at the moment of use: the values of the
// levels below and at `level` are the bought ones, those above the plain ones.
class RavelleLevels : public RavelleNormal, public ::testing::WithParamInterface<int> {};

TEST_P(RavelleLevels, EachBoughtLevelChangesItsOneValue) {
  const int level = GetParam();
  // Stored before Begin, so the level is in place when the hero is brought in.
  if (level > 0) engine::Settings::SetInt("HeroUpgrade.Ravelle.Level", level);
  Begin();
  // Levels add up: at 4, the changes of levels 1 to 4 apply and those of 5 and 6 do not.
  const auto bought = [&](int l) { return level >= l; };
  EXPECT_FLOAT_EQ(kit->CurrentSkillCooldown(), bought(1) ? 4 : 5);
  EXPECT_FLOAT_EQ(kit->CurrentUltEnergyFromDamage(), bought(2) ? 0.04f : 0.03f);
  EXPECT_FLOAT_EQ(kit->CurrentDamageBuffDuration(), bought(3) ? 14 : 10);
  EXPECT_FLOAT_EQ(kit->CurrentMechDamageTaken(), bought(5) ? 0.05f : 0.1f);
  EXPECT_FLOAT_EQ(kit->CurrentRiftDamage(), bought(6) ? 3 : 2.2f);
  Tap(KeyCode::E);
  // From here on the effects themselves are checked, not just the getters: the skill must really
  // start the shortened cooldown, and a hit of 100 must really give 4 instead of 3.
  EXPECT_NEAR(kit->skillCD, bought(1) ? 4 : 5, 1.5f * modebody_test::kFrame);
  kit->ult_energy = 0;
  Attackdata a;
  a.selfdamage = 100;
  body->OnHit.Raise(a);
  EXPECT_FLOAT_EQ(kit->ult_energy, bought(2) ? 4 : 3);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 120));
  // Set only after the skill, which refills charges itself. From level 4 the entry is free, so 2
  // stays 2 instead of dropping to 1, and it is still pending in both cases.
  kit->assistCharges = 2;
  kit->onreset();
  EXPECT_EQ(kit->assistCharges, bought(4) ? 2 : 1) << "the entry's charge";
  EXPECT_TRUE(kit->assistEntryPending);
}

// 0 is the plain hero, 3 and 4 lie on either side of the free entry, and 6 has everything bought.
INSTANTIATE_TEST_SUITE_P(Bought, RavelleLevels, ::testing::Values(0, 3, 4, 6));

}  // namespace
}  // namespace ravelle_test
