// Rinsolde's choices between its attacks: which of them count toward the charged combo (and that
// its own fighting brings the combo after ten), what standing and walking decide at each distance,
// the follow-up a close first cut queues, where its dash thrust stops, and that it is untouchable
// only while it counters or dashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/enemies/rinsolde/rinsolde_fixture.h"

namespace {

using rinsolde_test::State;

class RinsoldeDecisions : public rinsolde_test::Duel {};

// Attacks count as they are entered; the charge, the dash thrust, the charged stabs, the dash, the
// taunt and the reel do not (counting the charged stabs would bring the next charged combo at once).
TEST_F(RinsoldeDecisions, OnlyItsBlowsCountTowardTheChargedCombo) {
  struct Case {
    State state;
    float counted;
  };
  const Case cases[] = {{State::Attack1, 1},     {State::Attack2, 1},     {State::Attack3, 1},
                        {State::Attack4, 1},     {State::AttackSpin, 1},  {State::AttackStab, 1},
                        {State::AttackCharge, 0}, {State::AttackDash, 0}, {State::AttackStab2, 0},
                        {State::Dash, 0},        {State::Taunt, 0},       {State::GetHurt, 0},
                        {State::Walk, 0},        {State::AttackComboOne, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.state));
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(-8));
    boss->count = 0;
    boss->ChangeState(c.state);
    EXPECT_FLOAT_EQ(boss->count, c.counted);
  }
}

// Left to fight a hero who stands up to it, the boss reaches the charged combo by its own count: not
// before ten blows, and with the count back at 0 once it begins.
TEST_F(RinsoldeDecisions, ItsOwnTenthBlowBringsTheChargedComboOnItsNextDecision) {
  const std::set<std::string> counted = {"Attack1", "Attack2", "Attack3", "Attack4", "AttackSpin", "AttackStab"};
  Rinsolde* boss = SpawnBoss();
  Mainbehavier* hero = Hero(-1.5f);
  hero->MaxHealth = hero->health = 1e9f;
  Rouse(boss, hero);
  MarkLog();
  bool charged = false;
  for (int f = 0; f < 60 * 60 && !charged; ++f) {
    Frames(1);
    charged = boss->currentstate == State::AttackUltCharge;
  }
  ASSERT_TRUE(charged) << "a minute of fighting brings the charged combo";
  EXPECT_FLOAT_EQ(boss->count, 0);
  const std::vector<std::string> seen = States();
  const long blows = std::count_if(seen.begin(), seen.end(), [&](const std::string& s) { return counted.count(s) > 0; });
  EXPECT_GE(blows, 10) << ::testing::PrintToString(seen);
  // The last decision before the combo came when fewer than ten had been counted, or it would have
  // been the combo: the blows after it are only what that decision's queue held.
  EXPECT_LT(blows, 10 + 8) << "it does not wait long past its tenth blow";
}

// Standing and walking decide by distance once the boss has stood a second or walked two.
TEST_F(RinsoldeDecisions, StandingAndWalkingChooseByDistance) {
  struct Case {
    const char* what;
    State from;
    float heroX;
    bool walkable;
    bool attackable;
    std::set<State> next;
  };
  const Case cases[] = {
      {"standing, near", State::Idle, -1.5f, true, true, {State::AttackSpin}},
      {"standing, far", State::Idle, -8, true, true, {State::Walk, State::Taunt}},
      {"standing, far, may not walk", State::Idle, -8, false, true, {State::AttackCharge}},
      {"walking, far", State::Walk, -8, true, true, {State::AttackCharge}},
      {"walking, beyond 15", State::Walk, -16, true, true, {State::Walk}},
      {"walking, far, may not attack", State::Walk, -8, true, false, {State::Walk}},
      {"walking, near", State::Walk, -1.5f, true, true, {State::AttackSpin}},
      {"walking, near, may not attack", State::Walk, -1.5f, true, false, {State::Idle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(c.heroX));
    ::Enemy* body = boss->maincode.Get();
    boss->ChangeState(c.from);
    // Standing reopens every gate each frame, unless the body may not act (frozen by a reaction):
    // that holds a closed gate shut here.
    body->walkable = c.walkable;
    body->attackable = c.attackable;
    if (!c.walkable || !c.attackable) body->ai = false;
    body->speed = 0;  // stays at its distance while it walks
    boss->timer = c.from == State::Idle ? 1.5f : 2.5f;
    boss->StateUpdate();
    EXPECT_TRUE(c.next.count(boss->currentstate)) << Name(boss->currentstate);
  }
}

// Leaving the first cut near the hero (closer than 5) queues a second blow or a spin; further off
// nothing follows it.
TEST_F(RinsoldeDecisions, AFirstCutNearTheHeroQueuesASecondBlowOrASpin) {
  struct Case {
    float heroX;
    bool followUp;
  };
  for (const Case c : {Case{-4.5f, true}, Case{-5.5f, false}}) {
    SCOPED_TRACE(c.heroX);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(c.heroX));
    boss->ChangeState(State::Attack1);
    boss->ClearAnim();
    boss->ChangeState(State::Idle);
    if (!c.followUp) {
      EXPECT_TRUE(boss->pendinganim.empty());
      continue;
    }
    ASSERT_EQ(boss->pendinganim.size(), 1u);
    EXPECT_TRUE(boss->pendinganim[0] == State::Attack2 || boss->pendinganim[0] == State::AttackSpin);
  }
}

// The dash thrust drives at the hero until it is within 3 or 0.7 s have passed, then goes on.
TEST_F(RinsoldeDecisions, TheDashThrustStopsNearTheHeroOrAfterSevenTenths) {
  struct Case {
    const char* what;
    float heroX;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{"from afar", -80, 0.68f, 0.75f}, {"already near", -2.5f, 0, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    shooter->gameObject()->SetActive(false);  // the range's own marksman would be the nearer target
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(c.heroX));
    boss->ChangeState(State::AttackDash);
    float seconds = 0;
    while (boss->currentstate == State::AttackDash && seconds < 2) {
      Frames(1);
      seconds += 1.0f / 60;
    }
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    if (c.heroX < -10) {
      EXPECT_LT(boss->transform()->position().x, -1) << "it drove toward the hero";
    }
  }
}

// Untouchable while it counters and while it dashes, and vulnerable again once either is over.
TEST_F(RinsoldeDecisions, ItIsUntouchableWhileItCountersOrDashesAndNotAfter) {
  for (const State s : {State::Attack4, State::Dash}) {
    SCOPED_TRACE(Name(s));
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(-2.5f));
    boss->ChangeState(s);
    EXPECT_TRUE(boss->maincode->isInvincible);
    for (int f = 0; f < 5 * 60 && boss->currentstate == s; ++f) Frames(1);
    ASSERT_NE(boss->currentstate, s) << "its clip ended";
    EXPECT_FALSE(boss->maincode->isInvincible);
  }
}

}  // namespace
