// Kaltheri's state machine outside the charge: waking into her entrance when the hero comes within
// 40 (rousing her allies; a hall without her theme or a boss without her warning's child is passed
// over), the half-health stun (once) with its recovery attack, the walk that turns into a slash or
// a stab near the hero and into a dash from afar, the charge after more than four counted attacks,
// the 12 s cut of an attack that never ends, the turn toward a hero behind, and the parry window
// she opens 6 units ahead of her blows.
#include <gtest/gtest.h>

#include "combat/body/parryproperty.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "heroes/input/playerinput.h"
#include "tests/enemies/kaltheri/kaltheri_fixture.h"

namespace kaltheri_test {
namespace {

class KaltheriStates : public KaltheriHall {
 protected:
  static std::string Clip(Kaltheri* k) { return k->GetComponent<engine::Animator>()->GetCurrentStateName(0); }
};

TEST_F(KaltheriStates, SheWakesWhenTheHeroComesWithinFortyAndShowsUpUntouchable) {
  camera->Tlist = {};
  engine::GameObject* music = scene->CreateObject("BGMSource");
  auto* source = music->AddComponent<engine::AudioSource>();
  source->clip = engine::AssetRef<engine::AudioClip>("kaltheri_theme");
  hero = Hero(-41);
  Kaltheri* boss = Boss(0);
  Frames(30);
  EXPECT_EQ(boss->currentState, State::Idle) << "41 away: still asleep";
  EXPECT_FALSE(source->isPlaying());
  hero->transform()->SetPosition({-39, -0.5f, 0});
  Frames(3);
  ASSERT_EQ(boss->currentState, State::ShowUp);
  EXPECT_EQ(Body(boss)->Target.Get(), hero->gameObject());
  EXPECT_TRUE(Body(boss)->isInvincible);
  EXPECT_TRUE(source->isPlaying()) << "her theme";
  ASSERT_FALSE(camera->Tlist.empty());
  EXPECT_EQ(camera->Tlist.front().Get(), boss->transform());
  EXPECT_EQ(Clip(boss), "KaltheriShowingUp");
  const float health = Body(boss)->health;
  Body(boss)->gethit(100, 1, 0, Mainbehavier::Element::无);
  EXPECT_FLOAT_EQ(Body(boss)->health, health) << "untouchable while she shows up";
  for (int f = 0; f < 240 && boss->currentState == State::ShowUp; ++f) Frames(1);
  EXPECT_NE(boss->currentState, State::ShowUp) << "the clip ends her entrance";
  EXPECT_FALSE(Body(boss)->isInvincible);
  EXPECT_TRUE(camera->Tlist.empty()) << "the camera goes back to the hero";
  Frames(120);
  EXPECT_GT(Body(boss)->anger, 9) << "awake for good";
}

// Her entrance rouses every body tagged "Player" that fights on another team than the heroes'; a
// hall without her theme's "BGMSource", an object of that tag with no body, and a boss drawn without
// the child her warnings stand on are passed over quietly: the fight goes on, her blows still open
// their windows.
TEST_F(KaltheriStates, HerEntranceRousesHerAlliesAndPassesOverWhatTheHallLacks) {
  hero = Hero(-20);
  Mainbehavier* ally = MakeBody("Ally", {10, -0.5f}, "Player", [](Mainbehavier& b) {
    b.team = Mainbehavier::Team::Enemy;
  });
  scene->CreateObject("Banner")->SetTag("Player");  // tagged, but no body
  Kaltheri* boss = Boss(0);
  engine::Transform* head = boss->transform()->childCount() > 0 ? boss->transform()->GetChild(0) : nullptr;
  ASSERT_NE(head, nullptr) << "her template carries the child";
  engine::Destroy(head->gameObject());
  Frames(3);
  ASSERT_EQ(boss->currentState, State::ShowUp);
  EXPECT_GT(ally->anger, 99) << "an ally of hers is roused (it cools a little each step)";
  EXPECT_LT(hero->anger, 50) << "a hero is not";
  for (int f = 0; f < 240 && boss->currentState == State::ShowUp; ++f) Frames(1);
  EXPECT_NE(boss->currentState, State::ShowUp) << "her entrance ends as ever";
  boss->Warning();
  ASSERT_NE(ParryProperty::GetCurrentParryProperty(), nullptr) << "the window opens without the warning sign";
  EXPECT_EQ(ParryProperty::GetCurrentParryProperty()->t.Get(), boss->transform());
  boss->ScreamEffect();
  Frames(2);
}

TEST_F(KaltheriStates, AtHalfHealthSheIsStunnedOnceThenRecoversWithAnAttack) {
  Kaltheri* boss = AwakeBoss(0, -30, State::Idle);
  ::Enemy* body = Body(boss);
  body->health = body->MaxHealth / 2 + 1;
  Frames(3);
  EXPECT_NE(boss->currentState, State::GetStunk);
  body->health = body->MaxHealth / 2;  // exactly half
  Frames(2);
  ASSERT_EQ(boss->currentState, State::GetStunk);
  EXPECT_TRUE(boss->halfhealth);
  EXPECT_EQ(Clip(boss), "KaltheriGetHit");
  Seconds(4.9f);
  EXPECT_EQ(boss->currentState, State::GetStunk) << "at least 5 s";
  EXPECT_EQ(Clip(boss), "KaltheriGetHit");
  Seconds(0.2f);
  EXPECT_EQ(Clip(boss), "KaltheriAttack3") << "the recovery attack";
  for (int f = 0; f < 120 && boss->currentState == State::GetStunk; ++f) Frames(1);
  EXPECT_NE(boss->currentState, State::GetStunk);
  body->health = body->MaxHealth / 4;
  bool stunnedAgain = false;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    stunnedAgain |= boss->currentState == State::GetStunk;
  }
  EXPECT_FALSE(stunnedAgain) << "once only";
}

TEST_F(KaltheriStates, AWalkNearTheHeroTurnsIntoASlashOrAStabEvenWithinTwo) {
  for (float heroX : {-1.5f, -5.0f}) {
    SCOPED_TRACE(heroX);
    SetUp();
    Kaltheri* boss = AwakeBoss(0, heroX, State::Walk);
    Frames(2);
    EXPECT_TRUE(boss->currentState == State::Attack2 || boss->currentState == State::Attack3)
        << static_cast<int>(boss->currentState);
    EXPECT_TRUE(Body(boss)->attacking);
    EXPECT_FALSE(Body(boss)->walkable);
    TearDown();
  }
}

TEST_F(KaltheriStates, FromAfarSheWalksADashesAndAttacksOnArrival) {
  Kaltheri* boss = AwakeBoss(0, -20, State::Walk);
  Frames(10);
  EXPECT_EQ(boss->currentState, State::Walk);
  EXPECT_LT(Body(boss)->WalkForce, 0) << "toward the hero";
  State seen = boss->currentState;
  for (int f = 0; f < 90 && seen != State::Dash; ++f) {
    Frames(1);
    seen = boss->currentState;
  }
  ASSERT_EQ(seen, State::Dash) << "after a second of walking";
  EXPECT_EQ(Clip(boss), "KaltheriDASH");
  for (int f = 0; f < 90 && boss->currentState == State::Dash; ++f) Frames(1);
  EXPECT_EQ(boss->currentState, State::Attack);
  EXPECT_EQ(Clip(boss), "KaltheriAttack1");
}

TEST_F(KaltheriStates, MoreThanFourCountedAttacksBringTheCharge) {
  Kaltheri* boss = AwakeBoss(0, -30, State::Idle);
  boss->attackcount = 4;
  Frames(3);
  EXPECT_NE(boss->currentState, State::Charging);
  boss->SwitchState(State::Attack3);  // a counted attack: 5
  EXPECT_EQ(boss->attackcount, 5);
  Body(boss)->StopAttacking();
  Frames(4);
  EXPECT_EQ(boss->currentState, State::Charging);
  EXPECT_EQ(boss->attackcount, 0);
}

TEST_F(KaltheriStates, AnAttackThatNeverEndsIsCutAfterTwelveSecondsButTheChargeIsNot) {
  for (State s : {State::Attack2, State::Charging}) {
    SCOPED_TRACE(static_cast<int>(s));
    SetUp();
    Kaltheri* boss = AwakeBoss(0, -30, s);
    boss->GetComponent<engine::Animator>()->SetEnabled(false);  // its clip never ends the attack
    const float t0 = engine::Time::time();
    engine::GameEvents::ClearRecent();
    while (boss->currentState == s && engine::Time::time() - t0 < 13) Frames(1);
    if (s == State::Charging) {
      EXPECT_EQ(boss->currentState, State::Charging) << "a charge ends by its clip alone";
    } else {
      EXPECT_NEAR(engine::Time::time() - t0, 12, 0.06f);
      ASSERT_FALSE(engine::GameEvents::Recent().empty());
      EXPECT_EQ(engine::GameEvents::Recent().front()["state"], "Idle") << "the attack is ended, she stands";
    }
    TearDown();
  }
}

TEST_F(KaltheriStates, AHeroBehindHerSlashTurnsItIntoATurningComboStab) {
  Kaltheri* boss = AwakeBoss(0, -5, State::Idle);  // a step with open gates: she faces the hero
  boss->SwitchState(State::Attack2);
  ASSERT_EQ(Body(boss)->direction, -1);
  hero->transform()->SetPosition({4, -0.5f, 0});  // slipped behind her
  Frames(2);
  boss->AnimTrigger(State::Attack2);
  EXPECT_EQ(Clip(boss), "KaltheriAttackComboStab");
  EXPECT_EQ(Body(boss)->direction, 1) << "turned to face it";
  EXPECT_GT(boss->transform()->localScale().x, 0) << "her art faces right";
  EXPECT_FALSE(boss->turnaroundable);
}

TEST_F(KaltheriStates, HerWarningOpensTheParryWindowSixUnitsAheadAndSaysWhetherTheMeterCanAnswer) {
  engine::GameObject* hub = scene->CreateObject("Input");
  auto* input = hub->AddComponent<PlayerInput>();
  Kaltheri* boss = AwakeBoss(0, -5, State::Idle);
  boss->GetComponent<engine::Animator>()->SetEnabled(false);  // no warning of her own clips
  Frames(2);
  struct Case {
    float meter;
    const char* effect;
  } cases[] = {{60, "WarningParry(Clone)"}, {0, "WarningDanger(Clone)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    input->ParryTime = c.meter;
    boss->Warning();
    ParryProperty* w = ParryProperty::GetCurrentParryProperty();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->Position.x, -6);
    EXPECT_FLOAT_EQ(w->Position.y, boss->transform()->position().y);
    EXPECT_EQ(w->Strength, 10);
    EXPECT_FLOAT_EQ(w->Duration, 0.4f);
    EXPECT_EQ(w->t.Get(), boss->transform());
    EXPECT_NE(engine::FindObjectByName(c.effect), nullptr);
    Seconds(0.35f);
    EXPECT_EQ(engine::FindObjectByName(c.effect), nullptr) << "gone after 0.3 s";
    EXPECT_NE(ParryProperty::GetCurrentParryProperty(), nullptr) << "the window lasts 0.4 s";
    Seconds(0.1f);
    EXPECT_EQ(ParryProperty::GetCurrentParryProperty(), nullptr);
  }
}

// The clones that came back from a charge unhurt weaken her blows when the next charge begins,
// 10 each; the attack stops at nothing: below it her blows would heal.
TEST_F(KaltheriStates, RecycledClonesWeakenHerBlowsButNeverBelowNothing) {
  Kaltheri* boss = AwakeBoss(0, -30, State::Idle);
  boss->halfhealth = true;
  const float atk = Body(boss)->ATK;
  boss->recyclecount = 1;
  boss->SwitchState(State::Charging);
  EXPECT_FLOAT_EQ(Body(boss)->ATK, atk - 10);
  EXPECT_EQ(boss->recyclecount, 0);
  boss->SwitchState(State::Idle);
  boss->recyclecount = 50;
  boss->SwitchState(State::Charging);
  EXPECT_FLOAT_EQ(Body(boss)->ATK, 0);
}

}  // namespace
}  // namespace kaltheri_test
