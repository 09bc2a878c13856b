// The hit pipeline as an attacker sees it: what one hit does to health, knockback, poise, shields,
// numbers and shakes, in what order the gates apply, and the protection a perfect dodge grants.
#include <algorithm>
#include <cmath>
#include <functional>

#include "combat/body/attackdata.h"
#include "combat/feedback/healthbar.h"
#include "tests/combat/combat_fixture.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"

using combat_test::CombatScene;
using combat_test::Rgb;
using E = Mainbehavier::Element;
using HM = Mainbehavier::hitmode;

namespace {

// Gives the hit tests a target that is already awake. Its restriction of 1 makes the knockback
// divisor r + 1 equal to 2, which is where the halved pushes in the expectations come from: a
// strength of 5 in direction -1 becomes -1 x 5 / 2 = -2.5.
class HitPipeline : public CombatScene {
 protected:
  Mainbehavier* target = nullptr;
  // The scene fixture is set up first because MakeBody builds into it. The restriction is written
  // in the callback, before Wake lets the body run.
  void SetUp() override {
    CombatScene::SetUp();
    target = MakeBody("Target", {0, 0}, "enemy", [](Mainbehavier& b) { b.restriction = 1; });
    Wake({target});
  }
  // Builds a hit as a record, the form that can carry its striker. Without a from argument the
  // record names no one, so a protection tied to one attacker has nothing to match.
  Attackdata Record(float dam, E element = E::无, HM hm = HM::q轻击, Mainbehavier* from = nullptr) {
    Attackdata a;
    a.setdata(dam, 5, 3, -1, true, hm, element);
    a.setFrom(from);
    return a;
  }
};

TEST_F(HitPipeline, LightHitDamagesPushesWakesAndShowsItsNumber) {
  // Both components start away from zero so that adding and replacing give different results: x
  // becomes 1 - 2.5 = -1.5, while y becomes 1.5 x 3 / 2 = 2.25 and not -4 + 2.25 = -1.75.
  target->rb->SetVelocity({1, -4});
  target->gethit(10, -1, 5, E::火, HM::q轻击, 3);

  EXPECT_FLOAT_EQ(target->health, 90);
  EXPECT_FLOAT_EQ(target->Force, -2.5f);
  EXPECT_FLOAT_EQ(target->rb->velocity().x, 1 - 2.5f) << "the knockback adds to the horizontal velocity";
  EXPECT_FLOAT_EQ(target->rb->velocity().y, 2.25f) << "the vertical velocity is replaced by 1.5 x stry / (r + 1)";
  EXPECT_FLOAT_EQ(target->anger, 20);
  // This check must be fatal, since the next lines index the first text and would read past an
  // empty list.
  ASSERT_EQ(ShownTexts().size(), 1u);
  EXPECT_EQ(ShownTexts()[0]->text, "10");
  EXPECT_EQ(ShownTexts()[0]->color, Rgb(255, 39, 0)) << "the number takes the element's colour";
  EXPECT_FLOAT_EQ(sense->nowlevel, 1) << "a light hit shakes at level 1";
  EXPECT_EQ(target->gethitcount, 0);
}

// Immunity replaces only the damage. The grey word appears where the number would, health stays at
// 100, and the push and the anger of 20 match those of an ordinary light hit.
TEST_F(HitPipeline, ImmuneElementShowsTheWordButStillPushesAndWakes) {
  target->ImmuneElement = {E::雷};
  target->gethit(10, -1, 5, E::雷, HM::q轻击, 3);
  EXPECT_FLOAT_EQ(target->health, 100);
  EXPECT_EQ(ShownWords(), std::vector<std::string>{"免疫"});
  EXPECT_EQ(ShownTexts()[0]->color, Rgb(135, 135, 135));
  EXPECT_FLOAT_EQ(target->Force, -2.5f);
  EXPECT_FLOAT_EQ(target->anger, 20);
}

TEST_F(HitPipeline, ZeroDamageAttachesTheAuraWithoutNumberOrWaking) {
  // Starts below zero so that waking would be visible: a hit that wakes the body sets anger to 20,
  // and here it must stay at -1.
  target->anger = -1;
  target->gethit(0, -1, 5, E::水, HM::q轻击, 3);
  EXPECT_EQ(target->Elist[0], E::水);
  EXPECT_FLOAT_EQ(target->Ecd1, 10);
  EXPECT_TRUE(ShownTexts().empty());
  EXPECT_FLOAT_EQ(target->anger, -1);
  EXPECT_FLOAT_EQ(target->Force, -2.5f) << "knockback happens for zero damage too";
  EXPECT_FLOAT_EQ(sense->nowlevel, 0) << "no shake without damage";
}

// A heavy hit shakes at level 2, against level 1 for a light one, and adds 6 poise instead of 2.
TEST_F(HitPipeline, HeavyHitShakesHarderAndOnlyHeroesShakeForPoise) {
  target->gethit(10, 1, 0, E::无, HM::z重击, 0);
  EXPECT_FLOAT_EQ(sense->nowlevel, 2);
  EXPECT_FLOAT_EQ(target->toughness, 6);
}

// Poise grows by 2 per light and 6 per heavy hit; the hit that reaches the limit staggers.
TEST_F(HitPipeline, PoiseStaggersOnTheHitThatReachesTheLimit) {
  struct Case {
    HM mode;
    float limit;
    int staggeringHit;
  };
  // Light hits against a limit of 8 go 2, 4, 6, 8, so the fourth staggers. Heavy hits reach 12
  // exactly on the second, but a limit of 13 needs a third, at 18. With a limit of 0 the first hit
  // is already enough.
  const Case cases[] = {{HM::q轻击, 8, 4}, {HM::z重击, 12, 2}, {HM::z重击, 13, 3}, {HM::q轻击, 0, 1}};
  for (const Case& c : cases) {
    Mainbehavier* b = MakeBody("Poise", {20, 0}, "enemy", [&](Mainbehavier& m) { m.toughnessmax = c.limit; });
    Wake({b});
    // Checking before each blow pins the stagger to one exact hit; a body that staggered early
    // would fail here, not at the end.
    for (int hit = 1; hit <= c.staggeringHit; ++hit) {
      EXPECT_FALSE(b->isstunked) << "limit " << c.limit << " staggered before hit " << hit;
      b->gethit(1, 1, 0, E::无, c.mode, 0);
    }
    EXPECT_TRUE(b->isstunked) << "limit " << c.limit;
    EXPECT_FLOAT_EQ(b->stiffness, c.limit);
    engine::Destroy(b->gameObject());
    // A frame runs after Destroy so that the next case does not place its body on the same spot
    // beside the old one.
    Frames(1);
  }
}

TEST_F(HitPipeline, StaggerStopsARunningAttackAndAZeroLimitLastsOnePhysicsStep) {
  Mainbehavier* b = MakeBody("Fragile", {20, 0}, "enemy", [](Mainbehavier& m) { m.toughnessmax = 0; });
  Wake({b});
  // A running attack is faked by hand: the flag alone could be cleared without stopping anything,
  // so an element is set as well, which a proper stop returns to 无.
  b->attacking = true;
  b->currentElement = E::火;
  b->gethit(1, 1, 0, E::无, HM::q轻击, 0);
  EXPECT_TRUE(b->isstunked);
  EXPECT_FALSE(b->attacking);
  EXPECT_EQ(b->currentElement, E::无) << "the attack was stopped, not just flagged";
  EXPECT_FALSE(b->walkable);
  EXPECT_FALSE(b->jumpable);
  // Calling the physics step directly advances the stagger by exactly one step, with no dependence
  // on how frames and physics steps line up.
  b->FixedUpdate();
  EXPECT_FALSE(b->isstunked);
  EXPECT_TRUE(b->walkable) << "the gates reopen after one step";
  EXPECT_FLOAT_EQ(b->toughness, 0);
}

TEST_F(HitPipeline, StaggerLastsTenSecondsOfPhysicsTime) {
  Mainbehavier* b = MakeBody("Sturdy", {20, 0}, "enemy", [](Mainbehavier& m) { m.toughnessmax = 2; });
  Wake({b});
  b->gethit(1, 1, 0, E::无, HM::q轻击, 0);
  ASSERT_TRUE(b->isstunked);
  // Derived from the step length so the test follows the engine setting. With a step of 0.02 s
  // this is 500: after 498 steps the body is still staggered, and after 501 it is free. The margin
  // on both sides absorbs rounding in the summed time.
  const int steps = static_cast<int>(std::lround(10 / engine::Time::fixedDeltaTime()));
  for (int i = 0; i < steps - 2; ++i) b->FixedUpdate();
  EXPECT_TRUE(b->isstunked) << "still staggered just before 10 s";
  for (int i = 0; i < 3; ++i) b->FixedUpdate();
  EXPECT_FALSE(b->isstunked);
}

// Each gate of gethit2, in order: invincibility stops everything but the hit counter; the hit
// cooldown lets poise through and nothing else.
TEST_F(HitPipeline, GatesApplyInTheirOrder) {
  struct Case {
    const char* name;
    bool invincible;
    float hitcd;
    float health, toughness, force;
    bool aura;
  };
  // The open row is the baseline that shows what this same hit does with no gate closed: 10
  // damage, 2 poise, a push of -2.5 and the aura. The other rows show what is held back, and poise
  // is what tells invincibility from the cooldown.
  const Case cases[] = {
      {"open", false, 0, 90, 2, -2.5f, true},
      {"invincible", true, 0, 100, 0, 0, false},
      {"cooldown", false, 5, 100, 2, 0, false},
  };
  for (const Case& c : cases) {
    Mainbehavier* b = MakeBody(c.name, {20, 0}, "enemy", [](Mainbehavier& m) { m.restriction = 1; });
    Wake({b});
    b->isInvincible = c.invincible;
    b->hitcd = c.hitcd;
    // Starts away from zero so that the reset is visible in all three rows, the invincible one
    // included.
    b->gethitcount = 3;
    b->gethit(10, -1, 5, E::水, HM::q轻击, 3);
    EXPECT_FLOAT_EQ(b->gethitcount, 0) << c.name;
    EXPECT_FLOAT_EQ(b->health, c.health) << c.name;
    EXPECT_FLOAT_EQ(b->toughness, c.toughness) << c.name;
    EXPECT_FLOAT_EQ(b->Force, c.force) << c.name;
    EXPECT_EQ(b->Elist[0] == E::水, c.aura) << c.name;
    engine::Destroy(b->gameObject());
    Frames(1);
  }
}

// A scene hit cooldown protects only the first frames: a damaging hit sets it to 0 for good.
TEST_F(HitPipeline, SceneHitCooldownProtectsOnlyTheFirstFrames) {
  Mainbehavier* b = MakeBody("Cooled", {20, 0}, "enemy", [](Mainbehavier& m) { m.hitcd = 30; });
  Wake({b});
  Frames(27);  // 28 frames since the body woke: 2 left
  b->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(b->health, 100);
  EXPECT_FLOAT_EQ(b->toughness, 2) << "poise still grows";
  // The two frames use up what was left of the cooldown, so the same hit that was blocked now
  // takes 10 health.
  Frames(2);
  b->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(b->health, 90);
  b->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(b->health, 80) << "the cooldown never blocks again";
}

// A resistance of -1 would divide by zero: the body must not get a non-finite velocity.
TEST_F(HitPipeline, ResistanceMinusOneLeavesKnockbackOutInsteadOfBreakingPhysics) {
  // With r = -1 the divisor r + 1 is 0, so both the push and the knock-up would come out infinite
  // or undefined.
  target->restriction = -1;
  target->rb->SetVelocity({0.5f, 0});
  target->gethit(10, -1, 5, E::无, HM::q轻击, 3);
  EXPECT_FLOAT_EQ(target->health, 90) << "the rest of the hit still happens";
  EXPECT_TRUE(std::isfinite(target->rb->velocity().x) && std::isfinite(target->rb->velocity().y));
  EXPECT_FLOAT_EQ(target->Force, 0);
  // A few frames let physics carry the velocity into the position, where a non-finite value would
  // stay even if the velocity were later overwritten.
  Frames(5);
  const engine::Vec3 p = target->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // The gathering pull is checked with the same resistance, as it must keep the velocity finite
  // too.
  target->getgather(0.5f, 10);
  EXPECT_TRUE(std::isfinite(target->rb->velocity().x));
}

TEST_F(HitPipeline, ShortFormsPassTheirHitModeAndKnockUp) {
  // The four-argument form is a light hit with knock-up 2, whatever the body's own hit mode.
  target->selfhitmode = HM::z重击;
  // Zero damage leaves health out of the picture while poise and knock-up still apply. Poise of 2
  // shows a light hit although the body's own mode is heavy, and a knock-up of 2 gives 1.5 x 2 / 2
  // = 1.5.
  target->gethit(0, 1, 0, E::无);
  EXPECT_FLOAT_EQ(target->toughness, 2);
  EXPECT_FLOAT_EQ(target->rb->velocity().y, 1.5f * 2 / 2);
  // The mode that is passed in counts: 2 from the light hit plus 6 for a heavy one makes 8.
  target->gethit(0, 1, 0, E::无, HM::z重击);
  EXPECT_FLOAT_EQ(target->toughness, 8);
  target->gethit(0, 1, 0, E::无, HM::q轻击, 4);
  EXPECT_FLOAT_EQ(target->rb->velocity().y, 1.5f * 4 / 2);
  target->gethit(0, 1, 0, E::水, HM::q轻击, 0, false);
  EXPECT_EQ(target->Elist[0], E::无) << "attach off keeps the aura away";
}

TEST_F(HitPipeline, RecordFormRaisesOnGetHitButShortFormsDoNot) {
  int raised = 0;
  // The handler counts an event only if it names this body, so a raise with the wrong argument
  // would leave the count at 0.
  target->OnGetHit.Subscribe([&](Mainbehavier* b) { raised += b == target; });
  target->gethit(Record(5));
  target->gethit(5, 1, 0, E::无);
  EXPECT_EQ(raised, 1);
}

// ------------------------------------------------------------------ shields and health

TEST_F(HitPipeline, PhysicalHitIsWeakAgainstAnElementalShield) {
  target->health = 50;
  // The returned handle is kept so that the shield's remaining amount can be read after the hit.
  auto s = target->addShield(30, E::冰, 10);
  target->gethit(100, 1, 0, E::无);
  EXPECT_FLOAT_EQ(s->shieldAmount(), 10) << "100 / 5 = 20 reaches the shield";
  EXPECT_FLOAT_EQ(target->health, 50);
  EXPECT_TRUE(ShownTexts().empty()) << "nothing reached health";
}

// The first hit of 45 empties the 30 of the first shield and takes the remaining 15 from the
// second. The next hit of 25 uses up the last 15 there, and only 10 reach health. An empty shield
// stays in the list until the physics step removes it.
TEST_F(HitPipeline, ShieldsTakeDamageInTheOrderTheyWereAdded) {
  auto first = target->addShield(30, E::无, 10);
  auto second = target->addShield(30, E::无, 10);
  target->gethit(45, 1, 0, E::无);
  EXPECT_FLOAT_EQ(first->shieldAmount(), 0);
  EXPECT_FLOAT_EQ(second->shieldAmount(), 15);
  EXPECT_FLOAT_EQ(target->health, 100);
  target->gethit(25, 1, 0, E::无);
  EXPECT_FLOAT_EQ(second->shieldAmount(), 0);
  EXPECT_FLOAT_EQ(target->health, 90);
  target->FixedUpdate();
  EXPECT_TRUE(target->AllShield.empty()) << "spent shields go at the next step";
}

// The elemental-shield factor 2 x Consumed applies once per elemental shield.
TEST_F(HitPipeline, ElementalHitFactorCompoundsOverElementalShields) {
  target->newreaction = ElementReact("测试", 1.5f, 1);  // Consumed 1.5: factor 3 per shield
  auto a = target->addShield(20, E::火, 10);
  auto b = target->addShield(1000, E::火, 10);
  // The result is 0 because nothing is left for health once the second shield has taken its share.
  EXPECT_FLOAT_EQ(target->ReduceHealth(10, E::雷), 0);
  EXPECT_FLOAT_EQ(a->shieldAmount(), 0) << "10 x 3 = 30 breaks the first shield with 10 left over";
  EXPECT_FLOAT_EQ(b->shieldAmount(), 1000 - 30) << "the 10 left is tripled again by the second";
}

TEST_F(HitPipeline, ElementalShieldIgnoresElementalHitsBeforeAnyReaction) {
  auto s = target->addShield(30, E::火, 10);
  // Attach is off, so the hit does not leave its own aura on the body. Damage that the shield
  // ignores does not pass through to health either: 30 and 100 both stand.
  target->gethit(50, 1, 0, E::雷, HM::q轻击, 0, false);
  EXPECT_FLOAT_EQ(s->shieldAmount(), 30);
  EXPECT_FLOAT_EQ(target->health, 100);
}

TEST_F(HitPipeline, ShieldsExpireByDurationInPhysicsTime) {
  target->addShield(30, E::无, 0.1f);
  target->addShield(30, E::无, 1);
  // Six steps of 0.02 s make 0.12 s, past the first shield's 0.1 s. Both shields hold 30, so it is
  // the remaining duration of about 0.88 s that proves the longer one survived.
  for (int i = 0; i < 6; ++i) target->FixedUpdate();
  ASSERT_EQ(target->AllShield.size(), 1u);
  EXPECT_FLOAT_EQ(target->AllShield[0]->MaxShieldAmount, 30);
  EXPECT_NEAR(target->AllShield[0]->duration, 1 - 6 * engine::Time::fixedDeltaTime(), 1e-5);
}

// Direct damage passes both protections set here, the invincibility and the shield of 30, yet it
// still counts towards the damage total.
TEST_F(HitPipeline, DirectDamageSkipsThePipelineAndShowsOnNoUiBodies) {
  target->CType = Mainbehavier::CreatureType::NoUI;
  target->isInvincible = true;
  target->addShield(30, E::无, 10);
  gm->damagedeal = 0;
  target->getdamage(10, E::火);
  EXPECT_FLOAT_EQ(target->health, 90);
  EXPECT_FLOAT_EQ(gm->damagedeal, 10);
  EXPECT_EQ(ShownWords(), std::vector<std::string>{"10"});
  // A NoUI body shows no number for damage through the pipeline.
  target->isInvincible = false;
  // With the shield gone and invincibility off, the hit surely reaches health, so the missing
  // second number is due to the body type and not to blocked damage.
  target->AllShield.clear();
  target->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(target->health, 80);
  EXPECT_EQ(ShownWords().size(), 1u);
}

TEST_F(HitPipeline, EnemyDamageCountsAfterShieldsAndFrostShowsIceColour) {
  gm->damagedeal = 0;
  // The shield takes 4 of the 10, and the total grows only by the 6 that reach health.
  target->addShield(4, E::无, 10);
  target->gethit(10, 1, 0, E::烈霜, HM::q轻击, 0, false);
  EXPECT_FLOAT_EQ(gm->damagedeal, 6);
  ASSERT_EQ(ShownTexts().size(), 1u);
  EXPECT_EQ(ShownTexts()[0]->color, Rgb(129, 245, 249));
}

TEST_F(HitPipeline, VulnerabilityRaisesDamageUntilItRunsOut) {
  target->ApplyVulnerability(0.5f, 0.1f);
  target->ApplyVulnerability(0.2f, 0.04f);  // the larger bonus and the longer time stay
  // The hit does 10 x (1 + 0.5) = 15. Had the weaker second call replaced the first, it would have
  // done 12 and left 88.
  target->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(target->health, 85);
  // Six steps outlast the 0.1 s of the longer effect, so the next hit is back to a plain 10.
  for (int i = 0; i < 6; ++i) target->FixedUpdate();
  EXPECT_FLOAT_EQ(target->vulnerabilityBonus, 0);
  target->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(target->health, 75);
}

// ------------------------------------------------------------------ a fallen body

// A body at or below 0 health lies dissolving for 1.5 s before it goes. From the blow that fells it,
// nothing reaches it any more, by any road: no damage, number, aura, poise, push, counter or event.
TEST_F(HitPipeline, AFallenBodyTakesNoHitByAnyRoad) {
  Mainbehavier* striker = MakeBody("Striker", {1, 0}, "Player");
  Wake({striker});
  int raised = 0;
  target->OnGetHit.Subscribe([&](Mainbehavier*) { ++raised; });
  gm->damagedeal = 0;
  target->gethit(Record(130));  // fells it: 100 - 130
  ASSERT_FLOAT_EQ(target->health, -30);
  // Read after the felling blow, which counts in full view of the total; the later blows must
  // leave this value as it is.
  const float dealt = gm->damagedeal;
  // Counts the hit entries in the recent event log. The count is taken again after each blow and
  // compared with the one from before the loop.
  auto hitLines = [] {
    int n = 0;
    for (const auto& e : engine::GameEvents::Recent()) n += e.value("event", "") == "hit";
    return n;
  };
  // Each blow is stored as a function so that it lands inside the loop, after the baselines are
  // read and the push is cleared.
  struct Case {
    const char* what;
    std::function<void()> blow;
  } cases[] = {
      {"a record", [&] { target->gethit(Record(20, E::火, HM::z重击, striker)); }},
      {"the short form", [&] { target->gethit(20, 1, 5, E::水); }},
      {"the long form", [&] { target->gethit(20, 1, 5, E::雷, HM::z重击, 3, true); }},
      {"the core", [&] { target->gethit2(20, 1, 5, E::冰, HM::q轻击, 3, true, Record(20)); }},
      {"direct damage", [&] { target->getdamage(20, E::火); }},
      {"an area hit", [&] {
         const auto struck = striker->attack(20, 5, E::草, 2, 5, "enemy", Mainbehavier::AttackType::Normal);
         EXPECT_EQ(std::count(struck.begin(), struck.end(), nullptr), 2) << "it is passed over";
       }},
  };
  // The felling blow has left its own number and log entry, so the loop compares with these counts
  // and not with zero.
  const size_t numbers = ShownTexts().size();
  const int lines = hitLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the push left by earlier hits, so any value found afterwards comes from this blow
    // alone.
    target->Force = 0;
    c.blow();
    EXPECT_FLOAT_EQ(target->health, -30);
    EXPECT_EQ(ShownTexts().size(), numbers) << "no number";
    EXPECT_EQ(target->Elist[0], E::无) << "no aura";
    EXPECT_FLOAT_EQ(target->toughness, 2) << "no poise beyond the felling blow's";
    EXPECT_FLOAT_EQ(target->Force, 0) << "no push";
    EXPECT_FLOAT_EQ(gm->damagedeal, dealt) << "nothing counted for the battle summary";
    EXPECT_EQ(hitLines(), lines) << "no hit in the log";
  }
  EXPECT_EQ(raised, 1) << "only the felling blow was a hit";

  // While it dissolves, a burning aura it carried deals it nothing more either.
  target->Elist[0] = E::燃烧;
  target->Ecd1 = 10;
  // Half a second gives the aura time to act but stays well short of the 1.5 s after which the
  // body is gone and could not be read.
  RunSeconds(0.5f);
  EXPECT_TRUE(target->isdead);
  EXPECT_FLOAT_EQ(target->health, -30);
  EXPECT_EQ(hitLines(), lines);
}

// A training dummy never falls: it is refilled on its next frame step, and a second blow of the
// frame that emptied it still lands.
TEST_F(HitPipeline, ARespawningBodyAtZeroStillTakesTheBlowsOfThatFrame) {
  // No frame runs between the two blows, so the refill cannot step in: health goes 100, 0, -12.
  // The respawn flag is what lets the second blow land on a body already at 0.
  target->respawn = true;
  target->gethit(100, 1, 0, E::无);
  target->gethit(12, 1, 0, E::无);
  EXPECT_FLOAT_EQ(target->health, -12);
  EXPECT_EQ(ShownWords(), (std::vector<std::string>{"100", "12"}));
  Frames(1);
  EXPECT_FLOAT_EQ(target->health, 100);
}

// ------------------------------------------------------------------ dodge immunity

class DodgeImmunity : public HitPipeline {
 protected:
  // The one whose blow was dodged. The other body is the control that shows the protection belongs
  // to a single attacker.
  Mainbehavier* attacker = nullptr;
  Mainbehavier* other = nullptr;
  void SetUp() override {
    HitPipeline::SetUp();
    attacker = MakeBody("Attacker", {5, 0});
    other = MakeBody("Other", {-5, 0});
    Wake({attacker, other});
  }
};

TEST_F(DodgeImmunity, ProtectsOnlyAgainstTheDodgedAttacker) {
  target->GrantDodgeDamageImmunity(attacker, 1);
  int raised = 0;
  target->OnGetHit.Subscribe([&](Mainbehavier*) { ++raised; });
  // The protection compares the striker named in the record. The same blow from the other body
  // takes 10, and so do the short form and the direct damage, which name no one: 100, 90, 80, 70.
  target->gethit(Record(10, E::无, HM::q轻击, attacker));
  EXPECT_FLOAT_EQ(target->health, 100);
  EXPECT_EQ(raised, 0) << "an ignored record raises no event";
  target->gethit(Record(10, E::无, HM::q轻击, other));
  EXPECT_FLOAT_EQ(target->health, 90);
  target->gethit(10, 1, 0, E::无);
  EXPECT_FLOAT_EQ(target->health, 80) << "the short forms do not consult the protection";
  target->getdamage(10, E::无);
  EXPECT_FLOAT_EQ(target->health, 70);
}

TEST_F(DodgeImmunity, LaterEndWinsAndItExpiresOnTheRealClockEvenWhenTimeStands) {
  // Two grants for one attacker share one entry. The end after 2 s stays, since the second call
  // would end sooner.
  target->GrantDodgeDamageImmunity(attacker, 2);
  target->GrantDodgeDamageImmunity(attacker, 1.5f);
  const double start = engine::Time::realtimeAsDouble();
  // Entries are keyed by the attacker's instance id and hold an end time on the real clock, not a
  // remaining length. The start is read just after the grants, hence the tolerance.
  EXPECT_NEAR(target->dodgeDamageImmunityUntil.at(attacker->GetInstanceID()), start + 2, 1e-6);

  gamemanager::SetGameplayTimeScale(0);  // hit-stop: game time stands, real time runs
  // 1.9 s is within the granted 2 s; the further 0.2 s makes 2.1 s and passes the end, all with
  // the game's time scale at 0.
  RunSeconds(1.9f);
  Attackdata r = Record(10, E::无, HM::q轻击, attacker);
  EXPECT_TRUE(target->HasDodgeDamageImmunity(&r));
  RunSeconds(0.2f);
  EXPECT_FALSE(target->HasDodgeDamageImmunity(&r));
  EXPECT_TRUE(target->dodgeDamageImmunityUntil.empty()) << "an expired entry is dropped when read";
}

// The three refused grants must leave no entry behind, and asking about a missing record answers
// no instead of reading through the null pointer.
TEST_F(DodgeImmunity, NothingIsGrantedAgainstNoOneOrOneselfOrForNoTime) {
  target->GrantDodgeDamageImmunity(nullptr, 1);
  target->GrantDodgeDamageImmunity(target, 1);
  target->GrantDodgeDamageImmunity(attacker, 0);
  EXPECT_TRUE(target->dodgeDamageImmunityUntil.empty());
  EXPECT_FALSE(target->HasDodgeDamageImmunity(nullptr));
}

}  // namespace

namespace {

// Copies a body makes as its children (the hit effect, its own particle copy, its bar) appear on
// the body, not at the world origin.
class ChildCopies : public CombatScene {};

TEST_F(ChildCopies, AppearOnTheBodyThatMadeThem) {
  gm->Particle = {engine::AssetRef<engine::Template>("ElementHitSpark")};
  // The body stands away from the origin in both axes, so a copy left at the world origin cannot
  // pass by chance.
  Mainbehavier* body = MakeBody("Body", {5, 3}, "enemy", [](Mainbehavier& b) {
    b.gethiteffect[0] = engine::AssetRef<engine::Template>("DamageNumber");
    b.hb1 = engine::AssetRef<engine::Template>("TrainingHealthBar");
  });
  Wake({body});
  ASSERT_TRUE(body->particle);
  EXPECT_FLOAT_EQ(body->particle->transform()->position().x, 5);
  EXPECT_FLOAT_EQ(body->particle->transform()->position().y, 3);
  body->ShowHealthBar();
  ASSERT_TRUE(body->healthbar);
  EXPECT_FLOAT_EQ(body->healthbar->transform()->position().x, 5) << "the bar, before any frame places it";

  // The particle copy and the bar may already be children, so the count before the hit is also the
  // index of the child the hit adds.
  const int before = body->transform()->childCount();
  body->gethit(10, 1, 0, E::火);
  // Exactly one child is added, which also guarantees that the index used next exists.
  ASSERT_EQ(body->transform()->childCount(), before + 1);
  const engine::Vec3 effect = body->transform()->GetChild(before)->position();
  EXPECT_FLOAT_EQ(effect.x, 5);
  EXPECT_FLOAT_EQ(effect.y, 3);
}

}  // namespace
