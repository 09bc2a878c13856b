// Every transition of the state-machine hero's machine, as one table: from a state reached by
// playing (keys, clip events, hits), one condition, the state the machine is in afterwards.
#include <functional>

#include "tests/heroes/player_fixture.h"

namespace player_test {
namespace {

// Runs a table of state changes through one loop. Named lambdas play a fresh hero into a starting
// state, a row pairs such a start with an action and the expected state name, and the loop
// rebuilds the world before each row, so rows don't depend on the order they stand in. Clip events
// are sent by hand through AnimationTriggerEvent, which lets a row pick the moment an attack or
// skill ends instead of waiting for its clip.
class PlayerTransitions : public PlayerTest {};

TEST_F(PlayerTransitions, EveryRowOfTheTransitionTable) {
  using Arrange = std::function<Player*()>;
  using Act = std::function<void(Player*)>;
  // The states a row starts from, each reached as a player reaches it.
  const Arrange idle = [this] { return HeroInIdle(); };
  // The axes are read after the state's frame step: a walk starts in the frame after the key.
  const Arrange walking = [this] {
    Player* h = HeroInIdle();
    Hold(KeyCode::D);
    Frames(2);
    return h;
  };
  const Arrange attacking = [this] {
    Player* h = HeroInIdle();
    Hold(KeyCode::Mouse0);
    Frame();
    Release(KeyCode::Mouse0);
    Frame();
    return h;
  };
  // Energy must be set before the key goes down, since the single frame that follows reads both.
  // 70 is above the 30 with which the idle row below already gets its cast.
  const Arrange skill = [this] {
    Player* h = HeroInIdle();
    h->energy = 70;
    Hold(KeyCode::E);
    Frame();
    Release(KeyCode::E);
    Frame();
    return h;
  };
  const Arrange wardOff = [this] {
    Player* h = HeroInIdle();
    Mainbehavier* goblin = MakeOpponent("Goblin", 3);
    Hold(KeyCode::Mouse0);
    Frame();
    Release(KeyCode::Mouse0);
    // The parry window is set directly before the hit, with no frame between them, so nothing can
    // run it down first. With 0 here, as in hitOnce, the hit lands instead.
    hub->ParryTime = 60;
    h->gethit(HitFrom(goblin, 30));
    Frame();
    return h;
  };
  // Tap needs no Frame after it: the dash rows expect the state right after the tap.
  const Arrange dashing = [this] {
    Player* h = HeroInIdle();
    Tap(KeyCode::LeftShift);
    return h;
  };
  // Stops without a frame on purpose: the hero is in no state only until the next frame, which
  // puts it back into idle, as a row below checks.
  const Arrange hitOnce = [this] {
    Player* h = HeroInIdle();
    hub->ParryTime = 0;
    h->gethit(HitFrom(MakeOpponent("Goblin", 3), 10));
    return h;
  };

  struct Row {
    const char* name;
    Arrange from;
    Act act;
    const char* to;
    // May be nullptr when the state name says enough; the loop tests it first, because calling an
    // empty std::function throws.
    std::function<void(Player*)> check;
  };
  const Row rows[] = {
      {"(start) idle, then the entrance", [this] { Player* h = MakeHero(); BringIn(h); Frame(); return h; },
       [](Player*) {}, "Ability",
       [](Player* h) {
         // The type tells the uses of the one Ability state apart: in these rows -1 is the
         // entrance, 1 the skill, 3 the ultimate, 5 the ward-off and -2 the parry stance.
         EXPECT_EQ(h->AbilityState->type, -1);
         EXPECT_EQ(ClipOf(h), "OriselleShowUp");
       }},
      {"idle to dash", idle, [](Player*) { Tap(KeyCode::LeftShift); }, "Dash",
       [](Player* h) { EXPECT_TRUE(h->isInvincible); }},
      {"idle to the skill with 30 energy", idle,
       [](Player* h) {
         h->energy = 30;
         Hold(KeyCode::E);
         Frame();
       },
       "Ability", [](Player* h) { EXPECT_EQ(h->AbilityState->type, 1); }},
      {"idle to the ultimate with 3000", idle,
       [](Player* h) {
         h->ult_energy = 3000;
         Hold(KeyCode::Q);
         Frame();
       },
       "Ability", [](Player* h) { EXPECT_EQ(h->AbilityState->type, 3); }},
      {"idle to attack while the input is held", idle,
       [](Player*) {
         Hold(KeyCode::Mouse0);
         Frame();
       },
       "Attack", [](Player* h) { EXPECT_EQ(ClipOf(h), "OriselleATTACK1"); }},
      {"idle to walk", idle,
       [](Player*) {
         Hold(KeyCode::D);
         Frames(2);
       },
       "Walk", nullptr},
      {"idle stays idle with walking closed", idle,
       [](Player* h) {
         h->walkable = false;
         Hold(KeyCode::D);
         Frames(2);
         // Closed a second time so that the last frame starts with walking shut, whatever the two
         // frames before it did to the flag.
         h->walkable = false;
         Frame();
       },
       "Idle", [](Player* h) { EXPECT_EQ(ClipOf(h), "OriselleIDLE"); }},
      {"walk to idle when the intent is gone", walking,
       [](Player*) {
         Release(KeyCode::D);
         Frames(2);
       },
       "Idle", [](Player* h) { EXPECT_FLOAT_EQ(h->WalkForce, 0); }},
      {"walk to dash", walking, [](Player*) { Tap(KeyCode::LeftShift); }, "Dash", nullptr},
      {"walk to attack", walking,
       [](Player*) {
         Hold(KeyCode::Mouse0);
         Frame();
       },
       "Attack", nullptr},
      {"walk to the skill", walking,
       [](Player* h) {
         h->energy = 40;
         Hold(KeyCode::E);
         Frame();
       },
       "Ability", nullptr},
      {"walk: a later check replaces the dash an earlier one chose", walking,
       [](Player*) {
         // Both keys go down before the same frame, so both checks see their input at once. A
         // frame between the two would test dash to attack instead.
         Hold(KeyCode::LeftShift);
         Hold(KeyCode::Mouse0);
         Frame();
       },
       "Attack", nullptr},
      {"dash to idle 0.3 s of real time later", dashing, [](Player*) { Seconds(0.35f); }, "Idle",
       [](Player* h) {
         EXPECT_FALSE(h->isInvincible);
         EXPECT_EQ(h->attackcount, 2) << "the next attack after a dash is step 2";
       }},
      {"attack to the next step with a press buffered", attacking,
       [](Player* h) {
         Tap(KeyCode::Mouse0);
         Frame();
         // The press has to be buffered before this event, which decides what follows the step:
         // with a press waiting, attackcount goes from 1 to 2; without one the combo ends.
         h->AnimationTriggerEvent(Trigger::StopAttacking);
       },
       "Attack",
       [](Player* h) {
         EXPECT_EQ(h->attackcount, 2);
         EXPECT_EQ(ClipOf(h), "OriselleATTACK2");
       }},
      {"attack to a charge with the input held 0.3 s and 2 pips", attacking,
       [](Player* h) {
         Hold(KeyCode::Mouse0);
         // 0.35 s passes the 0.3 s threshold with a margin of 0.05 s. The key stays down through
         // the event, so the step turns into a charge, not into step 2.
         Seconds(0.35f);
         h->AnimationTriggerEvent(Trigger::StopAttacking);
       },
       "Attack",
       [](Player* h) {
         EXPECT_TRUE(h->AttackState->charging);
         EXPECT_EQ(h->attackcount, 7);
         EXPECT_EQ(h->ability_count, 1) << "3 starting pips, 2 spent";
       }},
      {"attack to idle with nothing buffered", attacking,
       [](Player* h) {
         Seconds(0.3f);
         h->AnimationTriggerEvent(Trigger::StopAttacking);
       },
       "Idle", [](Player* h) { EXPECT_EQ(h->attackcount, 1) << "the combo ends"; }},
      {"attack to the skill", attacking,
       [](Player* h) {
         h->energy = 30;
         Hold(KeyCode::E);
         Frame();
       },
       "Ability", nullptr},
      {"attack to dash", attacking, [](Player*) { Tap(KeyCode::LeftShift); }, "Dash", nullptr},
      {"skill to its follow-up", skill,
       [](Player* h) {
         // Order matters: the Combo event comes first, then the second press, then the clip's end.
         // The end event alone leads to idle, as the next row shows.
         h->AnimationTriggerEvent(Trigger::Combo);
         Hold(KeyCode::E);
         Frame();
         h->AnimationTriggerEvent(Trigger::StopAttacking);
       },
       "Ability",
       [](Player* h) {
         EXPECT_EQ(ClipOf(h), "OriselleAbility2");
         EXPECT_EQ(h->AbilityState->type, 1) << "the follow-up clip's own end finishes the skill";
       }},
      {"skill to idle at its clip's end", skill, [](Player* h) { h->AnimationTriggerEvent(Trigger::StopAttacking); },
       "Idle", nullptr},
      {"ward-off to dash", wardOff, [](Player*) { Tap(KeyCode::LeftShift); }, "Dash",
       [](Player* h) { EXPECT_EQ(h->AbilityState->type, 1); }},
      {"attack to the ward-off on a parried hit", attacking,
       [this](Player* h) {
         hub->ParryTime = 60;
         // No frame follows: the parried hit changes the state inside gethit itself.
         h->gethit(HitFrom(MakeOpponent("Goblin", 3), 30));
       },
       "Ability",
       [](Player* h) {
         EXPECT_EQ(h->AbilityState->type, 5);
         EXPECT_EQ(ClipOf(h), "Wardoff");
       }},
      {"idle to the parry stance on a switch parry", idle, [](Player* h) { h->StartParry(); }, "Ability",
       [](Player* h) {
         EXPECT_EQ(h->AbilityState->type, -2);
         EXPECT_TRUE(h->parrying);
         EXPECT_FALSE(h->isInvincible) << "the stance stays hittable";
         EXPECT_EQ(ClipOf(h), "Parry");
       }},
      {"no state to the parry stance", hitOnce, [](Player* h) { h->StartParry(); }, "Ability", nullptr},
      {"walk to no state on a hit that lands", walking,
       [this](Player* h) {
         hub->ParryTime = 0;
         h->gethit(HitFrom(MakeOpponent("Goblin", 3), 10));
       },
       "none", nullptr},
      {"no state to idle in the next frame", hitOnce, [](Player*) { Frame(); }, "Idle", nullptr},
      {"walk to idle on landing", walking,
       [](Player* h) {
         Tap(KeyCode::W);
         // Ten frames run unchecked so that the loop below can't stop before the jump has begun.
         for (int i = 0; i < 10; ++i) Frame();
         // Stops at the first frame on the ground, because D is still held from the start and
         // further frames could begin a walk. The limit of 300 makes a hero that never lands fail
         // the check instead of hanging the test.
         for (int i = 0; i < 300 && h->jumping; ++i) Frame();
       },
       "Idle", [](Player* h) { EXPECT_FALSE(h->jumping); }},
      {"walk parks when the hero is benched", walking,
       [this](Player*) {
         gm->player = nullptr;
         Frame();
       },
       "Idle", [](Player* h) { EXPECT_FALSE(h->gameObject()->activeSelf()) << "parked"; }},
      {"attack goes on when benched and parks from idle", attacking,
       [this](Player* h) {
         gm->player = nullptr;
         Frame();
         EXPECT_TRUE(h->gameObject()->activeSelf()) << "the attack is finished first";
         Seconds(0.3f);
         h->AnimationTriggerEvent(Trigger::StopAttacking);
         // The event brings the hero to idle, and it takes one more frame there to park it.
         Frame();
       },
       "Idle", [](Player* h) { EXPECT_FALSE(h->gameObject()->activeSelf()); }},
  };

  // The checks are EXPECT, not ASSERT, so a failed row doesn't keep later ones from running; the
  // trace puts the row's name in the message.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::World::Get().Reset();
    // The test framework has run SetUp once already, but the reset drops that world, so it must
    // run again before a row makes its hero. Pointers from the row before are dead by now.
    SetUp();
    Player* hero = row.from();
    row.act(hero);
    EXPECT_EQ(StateOf(hero), row.to);
    if (row.check) row.check(hero);
    // Lets go of the keys the rows use, so that one left held, such as D after a walk, can't steer
    // the next row's hero.
    for (KeyCode k : {KeyCode::D, KeyCode::E, KeyCode::Q, KeyCode::Mouse0, KeyCode::LeftShift, KeyCode::W}) Release(k);
  }
}

}  // namespace
}  // namespace player_test
