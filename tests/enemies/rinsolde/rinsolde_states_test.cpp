// Rinsolde's state machine on its own content: how it wakes, what a taunt draws, when the charged
// combo comes and what it is, how blows stagger it and what it does while it reels, the parry
// windows it opens for the hero, and the guards that keep it from being stranded or left
// untouchable.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/body/parryproperty.h"
#include "engine/anim/animator.h"
#include "tests/enemies/rinsolde/rinsolde_fixture.h"

namespace {

using rinsolde_test::State;

class RinsoldeStates : public rinsolde_test::Duel {};

TEST_F(RinsoldeStates, ItWakesIntoATauntWhenTheFieldedHeroComesWithin15) {
  struct Case {
    const char* what;
    engine::Vec2 hero;
    bool onField;
    bool wakes;
  };
  const Case cases[] = {{"14 away", {-14, 0}, true, true},
                        {"straight-line, not across: 12 across and 9 up", {-12, 9}, true, true},
                        {"12 across and 10 up is 15.6 away", {-12, 10}, true, false},
                        {"16 away", {16, 0}, true, false},
                        {"near but switched out", {-5, 0}, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    ASSERT_NE(boss, nullptr);
    Mainbehavier* hero = Hero(c.hero, c.onField);
    Frames(3);
    ::Enemy* body = boss->maincode.Get();
    EXPECT_EQ(boss->currentstate == State::Taunt, c.wakes);
    EXPECT_EQ(body->anger > Rinsolde::kAngerHeld - 1, c.wakes) << "woken, its anger is held up";
    if (c.wakes) {
      EXPECT_EQ(body->Target.Get(), hero->gameObject());
    }
  }
}

// What the hero does during a taunt decides what follows: an attack from afar draws a dash, a
// blow near (or any blow that lands without an attack, a projectile's) draws the counter.
TEST_F(RinsoldeStates, TheTauntDrawsADashFromAfarAndACounterUpClose) {
  struct Case {
    const char* what;
    float heroX;
    bool attacks;
    bool strikes;
    State next;
    bool invincible;
  };
  const Case cases[] = {
      {"attacked into from afar", -8, true, false, State::Dash, true},
      {"attacked into up close and struck", -2.5f, true, true, State::Attack4, true},
      {"attacked into up close, not struck yet", -2.5f, true, false, State::Taunt, true},
      {"struck up close without an attack (a projectile)", -2.5f, false, true, State::Attack4, true},
      {"struck from afar without an attack", -8, false, true, State::Attack4, true},
      {"left alone", -8, false, false, State::Taunt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Mainbehavier* hero = Hero(c.heroX);
    Rouse(boss, hero);
    boss->ChangeState(State::Taunt);
    Frames(1);
    ASSERT_EQ(boss->currentstate, State::Taunt);
    if (c.attacks) HoldAttack(true);
    if (c.strikes) Strike(boss->maincode.Get());
    Frames(1);
    HoldAttack(false);
    EXPECT_EQ(Name(boss->currentstate), Name(c.next));
    EXPECT_EQ(boss->maincode->isInvincible, c.invincible);
    EXPECT_EQ(boss->trigger, c.attacks);
    if (c.next == State::Dash) {
      ASSERT_FALSE(boss->pendinganim.empty()) << "a follow-up is queued";
      const State first = boss->pendinganim.front();
      EXPECT_TRUE(first == State::AttackStab || first == State::Attack3 || first == State::AttackDash);
    }
    if (c.next == State::Attack4) {
      ASSERT_EQ(boss->pendinganim.size(), 2u) << "the counter queues a charge and a second blow";
      EXPECT_EQ(boss->pendinganim[0], State::AttackCharge);
      EXPECT_TRUE(boss->pendinganim[1] == State::Attack2 || boss->pendinganim[1] == State::AttackStab);
    }
  }
}

// Ten counted attacks make the next close decision the charged combo: the charge, five second stabs
// (each re-entered through the queue) and a slash; with nine it is a plain spin.
TEST_F(RinsoldeStates, TenCountedAttacksBringTheChargedComboOfFiveStabsAndASlash) {
  const std::vector<std::string> charged = {"AttackUltCharge", "AttackStab2", "AttackStab2", "AttackStab2",
                                            "AttackStab2",     "AttackStab2", "Attack2",     "Idle"};
  struct Case {
    const char* what;
    float count;
    bool throughComboOne;  // decided by the combo's entry instead of an idle decision up close
    std::vector<std::string> states;
    float countAfterFirst;
  };
  const Case cases[] = {
      {"nine, up close", 9, false, {"AttackSpin"}, 10},
      {"ten, up close", 10, false, charged, 1},
      {"nine, the combo's entry", 9, true, {"AttackComboOne", "AttackCharge"}, 9},
      {"ten, the combo's entry", 10, true, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(-1.5f));
    boss->count = c.count;
    MarkLog();
    if (c.throughComboOne) {
      boss->ChangeState(State::AttackComboOne);
    } else {
      boss->timer = 1.5f;  // an idle boss decides once it has stood for a second
      Frames(1);
    }
    std::vector<std::string> expected = c.states;
    if (expected.empty()) {
      expected = {"AttackComboOne"};
      expected.insert(expected.end(), charged.begin(), charged.end());
    }
    for (int f = 0; f < 12 * 60 && States().size() < expected.size(); ++f) Frames(1);
    std::vector<std::string> seen = States();
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected);
    EXPECT_FLOAT_EQ(boss->count, c.countAfterFirst) << (c.count >= 10 ? "back to 0, then the slash counted" : "");
  }
}

// A queued state equal to the current one is entered again: its entry actions run once more.
TEST_F(RinsoldeStates, AQueuedRepeatOfTheCurrentStateIsEnteredAgain) {
  Rinsolde* boss = SpawnBoss();
  Rouse(boss, Hero(-1.5f));
  boss->ChangeState(State::AttackStab);
  EXPECT_FLOAT_EQ(boss->count, 1);
  boss->AddAnim(State::AttackStab);
  boss->AddAnim(State::Attack3);
  boss->AddAnim(State::AttackStab);
  MarkLog();
  boss->PlayNextAnimation();
  EXPECT_EQ(States(), (std::vector<std::string>{"AttackStab"}));
  EXPECT_EQ(boss->laststate, State::Idle) << "through a direct reset";
  EXPECT_FLOAT_EQ(boss->count, 2) << "counted again";
  EXPECT_EQ(boss->pendinganim, (std::vector<State>{State::Attack3, State::AttackStab})) << "the first one is used";
}

// Blows stagger it while it stands (twelve light blows fill its poise of 24), never while it
// strikes: its attacks keep its poise full.
TEST_F(RinsoldeStates, BlowsStaggerItWhileItStandsButNotWhileItStrikes) {
  struct Case {
    const char* what;
    State state;
    int blowsPerFrame;
    int frames;
    bool reels;
  };
  const Case cases[] = {{"standing, twelve blows at once", State::Idle, 12, 1, true},
                        {"spinning, a blow every frame for 40 frames", State::AttackSpin, 1, 40, false},
                        {"gathering the charged combo, a blow every frame", State::AttackUltCharge, 1, 40, false},
                        {"stabbing, a blow every frame", State::AttackStab, 1, 25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(-1.5f));
    if (c.state != State::Idle) boss->ChangeState(c.state);
    MarkLog();
    for (int f = 0; f < c.frames; ++f) {
      for (int b = 0; b < c.blowsPerFrame; ++b) Strike(boss->maincode.Get());
      Frames(1);
    }
    Frames(2);
    const std::vector<std::string> seen = States();
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "GetHurt") != seen.end(), c.reels);
  }
}

TEST_F(RinsoldeStates, AStaggerOfStiffness3FromIdleIsHalvedAndEmptiesTheQueue) {
  Rinsolde* boss = SpawnBoss();
  Rouse(boss, Hero(-2.5f));
  boss->AddAnim(State::Attack3);
  boss->maincode->stiffness = 3;
  Frames(1);
  EXPECT_EQ(boss->currentstate, State::GetHurt);
  EXPECT_FLOAT_EQ(boss->maincode->stiffness, 1.5f);
  EXPECT_TRUE(boss->pendinganim.empty());
}

// Reeling: the first 2 s it can be hit; then it is untouchable and a hit draws the counter; after
// 3 s without one it recovers with a stab, warning the hero first, and can be hit again.
TEST_F(RinsoldeStates, WhileItReelsAHitAfter2SDrawsTheCounterAndAfter3SItStabs) {
  struct Case {
    const char* what;
    float hitAt;  // seconds into the reel; < 0: no hit
    State after;
    bool invincible;
  };
  const Case cases[] = {{"a hit at 1 s", 1, State::GetHurt, false},
                        {"a hit at 2.5 s", 2.5f, State::Attack4, true},
                        {"no hit", -1, State::AttackStab, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Rouse(boss, Hero(-2.5f));
    ::Enemy* body = boss->maincode.Get();
    body->stiffness = 3;
    Frames(1);
    ASSERT_EQ(boss->currentstate, State::GetHurt);
    const float health = body->health;
    const float until = c.hitAt >= 0 ? c.hitAt : 3.1f;
    while (boss->timer < until && boss->currentstate == State::GetHurt) Frames(1);
    if (c.hitAt >= 0) {
      EXPECT_EQ(body->isInvincible, c.hitAt > 2);
      Strike(body, 10);
    }
    Frames(1);
    EXPECT_EQ(Name(boss->currentstate), Name(c.after));
    EXPECT_EQ(body->isInvincible, c.invincible);
    EXPECT_EQ(body->health < health, c.hitAt >= 0 && c.hitAt < 2) << "only the early hit hurts";
    if (c.after == State::AttackStab) {
      const ParryProperty* w = ParryProperty::GetCurrentParryProperty();
      ASSERT_NE(w, nullptr) << "the stab is announced";
      EXPECT_EQ(w->t.Get(), boss->transform());
    }
  }
}

// The windows the hero can parry, dodge or switch into: when a dash ends, and before each blow of
// its clips (here a stab), at 4 units in front of it; the blow then lands and closes the window.
TEST_F(RinsoldeStates, ItOpensTheParryWindowWhenADashEndsAndBeforeItsBlowsLand) {
  Rinsolde* boss = SpawnBoss();
  Mainbehavier* hero = Hero(-2.5f);
  Rouse(boss, hero);
  boss->ChangeState(State::Dash);
  ASSERT_TRUE(RunUntil(boss, State::Dash, 0));
  while (boss->currentstate == State::Dash) Frames(1);
  const ParryProperty* w = ParryProperty::GetCurrentParryProperty();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->t.Get(), boss->transform());
  EXPECT_NEAR(w->Position.x, boss->transform()->position().x - 4, 0.01f) << "4 units ahead, toward the hero";
  EXPECT_FALSE(boss->maincode->isInvincible) << "the dash is over";

  ParryProperty::ClearParryProperty();
  hero->health = 1000;
  boss->ChangeState(State::AttackStab);
  bool windowBeforeBlow = false;
  for (int f = 0; f < 40 && hero->health == 1000; ++f) {
    Frames(1);
    if (ParryProperty::HasParryProperty() && hero->health == 1000) windowBeforeBlow = true;
  }
  EXPECT_TRUE(windowBeforeBlow);
  EXPECT_LT(hero->health, 1000) << "the stab lands";
  EXPECT_FALSE(ParryProperty::HasParryProperty()) << "and closes its window";
}

// ---------------------------------------------------------------- the guards

// A taunt whose clip ends while the hero holds the attack is over: the attack answers nothing and
// the boss is not left untouchable outside the taunt (whose exit would have ended that).
TEST_F(RinsoldeStates, ATauntThatEndsUnderAHeldAttackLeavesItVulnerable) {
  Rinsolde* boss = SpawnBoss();
  Rouse(boss, Hero(-2.5f));
  boss->ChangeState(State::Taunt);
  HoldAttack(true);
  Frames(1);
  EXPECT_TRUE(boss->maincode->isInvincible) << "attacked into, up close: waiting for the blow";
  for (int f = 0; f < 120 && boss->currentstate == State::Taunt; ++f) Frames(1);
  ASSERT_NE(boss->currentstate, State::Taunt) << "the clip ended";
  Frames(5);
  HoldAttack(false);
  EXPECT_FALSE(boss->maincode->isInvincible);
}

// The answer comes from the hero on the field; once that hero has left (switched out, fallen,
// replaced) there is nobody to dash at or to counter, and the taunt goes on unanswered.
TEST_F(RinsoldeStates, ATauntAnswerLapsesWhenItsHeroLeavesAndNoneComesWithoutAHero) {
  enum class Leave { SwitchedOut, Fallen, Replaced, NoHeroAtAll };
  struct Case {
    const char* what;
    Leave how;
  };
  const Case cases[] = {{"switched out", Leave::SwitchedOut},
                        {"fallen", Leave::Fallen},
                        {"another hero fielded", Leave::Replaced},
                        {"no hero on the field when the attack comes", Leave::NoHeroAtAll}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Rinsolde* boss = SpawnBoss();
    Mainbehavier* hero = Hero(-2.5f);
    Rouse(boss, hero);
    boss->ChangeState(State::Taunt);
    if (c.how == Leave::NoHeroAtAll) gm->player.Reset();
    HoldAttack(true);
    Frames(1);
    HoldAttack(false);
    if (c.how == Leave::NoHeroAtAll) {
      EXPECT_FALSE(boss->trigger);
      EXPECT_FALSE(boss->maincode->isInvincible);
      continue;
    }
    ASSERT_TRUE(boss->trigger);
    if (c.how == Leave::SwitchedOut) hero->gameObject()->SetActive(false);
    if (c.how == Leave::Fallen) hero->health = 0;
    if (c.how == Leave::Replaced) gm->player = Target("Second", {-2.5f, 0}, "Player", Mainbehavier::Team::Player)->gameObject();
    Frames(1);
    EXPECT_EQ(boss->currentstate, State::Taunt);
    EXPECT_FALSE(boss->trigger) << "the answer lapsed";
    EXPECT_FALSE(boss->maincode->isInvincible);
  }
}

// Fallen, it fights no more: a dash thrust under way does not slide its body across the floor.
TEST_F(RinsoldeStates, AFallenBossStaysWhereItFell) {
  Rinsolde* boss = SpawnBoss();
  Rouse(boss, Hero(-12));
  boss->ChangeState(State::AttackDash);
  Frames(3);
  ::Enemy* body = boss->maincode.Get();
  Strike(body, 100000);
  Frames(3);
  const float x = boss->transform()->position().x;
  Frames(30);
  EXPECT_NEAR(boss->transform()->position().x, x, 0.5f);
}

// Calm and away from home (pushed off it before anything woke it), it walks back and then notices
// a hero coming near; walking in place it would never look for one.
TEST_F(RinsoldeStates, ACalmBossAwayFromHomeWalksBackAndStillWakes) {
  Rinsolde* boss = SpawnBoss();
  boss->transform()->SetPosition({6, 0, 0});
  Frames(2);
  ASSERT_TRUE(RunUntil(boss, State::Walk, 1));
  EXPECT_TRUE(RunUntil(boss, State::Idle, 5)) << "home again";
  EXPECT_NEAR(boss->transform()->position().x, 0, 2.1f);
  Hero(-10);
  EXPECT_TRUE(RunUntil(boss, State::Taunt, 1));
}

// Put down in its arena it stands its ground: its walk point is its home from the first frame.
TEST_F(RinsoldeStates, AFreshlyPlacedBossStandsStill) {
  MarkLog();
  engine::InstantiateParams p;
  p.position = engine::Vec3{9, 0, 0};
  engine::Instantiate(engine::AssetRef<engine::Template>("Rinsolde"), p);
  Frames(30);
  EXPECT_TRUE(States().empty());
}

// Its sound events name clips by index in lists content fills; an index past the list is skipped.
TEST_F(RinsoldeStates, ItsSoundEventsPlayTheirClipsAndSkipIndicesPastTheLists) {
  struct Case {
    const char* what;
    void (*play)(Rinsolde&);
    bool emptyLists;
    const char* heard;  // nullptr: nothing
  };
  const Case cases[] = {
      {"a spin shout", [](Rinsolde& r) { r.PlayVoice(5); }, false, "rinsolde_voice_5"},
      {"a charge hum", [](Rinsolde& r) { r.PlaySound(8); }, false, "rinsolde_charge"},
      {"a footstep from the first three", [](Rinsolde& r) { r.PlayWalkSound(); }, false, "rinsolde_step_"},
      {"a whoosh from the next five", [](Rinsolde& r) { r.PlaySpinSound(); }, false, "rinsolde_whoosh_"},
      {"a voice past the list", [](Rinsolde& r) { r.PlayVoice(7); }, false, nullptr},
      {"a negative sound", [](Rinsolde& r) { r.PlaySound(-1); }, false, nullptr},
      {"spin sounds from empty lists", [](Rinsolde& r) { r.PlaySpinSound(); }, true, nullptr},
      {"a voice from empty lists", [](Rinsolde& r) { r.PlayVoice(0); }, true, nullptr},
  };
  Rinsolde* boss = SpawnBoss();
  const auto clips = boss->audioClips;
  const auto voices = boss->voiceClips;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boss->audioClips = c.emptyLists ? decltype(clips){} : clips;
    boss->voiceClips = c.emptyLists ? decltype(voices){} : voices;
    MarkLog();
    c.play(*boss);
    std::vector<std::string> heard;
    const auto& recent = engine::GameEvents::Recent();
    for (size_t i = mark_; i < recent.size(); ++i)
      if (recent[i]["event"] == "sound") heard.push_back(recent[i]["name"]);
    if (!c.heard) {
      EXPECT_TRUE(heard.empty());
    } else {
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].rfind(c.heard, 0), 0u) << heard[0];
    }
  }
}

}  // namespace
