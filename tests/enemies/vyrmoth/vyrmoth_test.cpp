// The wind dragon in a small arena, from its real template: it sleeps until the current hero comes
// within 10 units and opens with a dive during which nothing hurts it; its stance flips after 7
// completed front attacks, then 5 side ones, then 9 front ones (cancelled attacks do not count);
// every one of its attacks lands on a hero; the beam keeps to its angles and strikes every 9th step;
// and what can go missing in a fight (its target, its current hero, its beam's parts, its projectile)
// stops nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/colliders2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/enemies/vyrmoth/vyrmoth_fixture.h"

namespace {

using vyrmoth_test::DragonArena;

float Dist(const engine::GameObject* a, const engine::GameObject* b) {
  return (a->transform()->position() - b->transform()->position()).Length();
}

// ------------------------------------------------------------------------------------ waking

TEST_F(DragonArena, TheCurrentHeroWithinTenUnitsWakesItWithADiveThatNothingHurts) {
  struct Case {
    float heroX;
    bool wakes;
  };
  for (const Case c : {Case{10.4f, false}, Case{9.6f, true}}) {
    SCOPED_TRACE("hero at " + std::to_string(c.heroX));
    SetUp();
    MakeHero(c.heroX, 0, true);
    ASSERT_NE(MakeDragon(0, 0.05f), nullptr);
    Frames(60);
    EXPECT_TRUE(body->isInvincible) << "it sleeps invincible";
    EXPECT_EQ(dragon->anim->GetCurrentStateName(0), c.wakes ? "Dive" : "Hide");
    if (!c.wakes) {
      EXPECT_LE(body->anger, 0);
      EXPECT_EQ(dragon->attacktype, 0);
      EXPECT_LT(Dist(dragon->gameObject(), hero->gameObject()), 10.5f) << "it stayed where it hides";
      TearDown();
      continue;
    }
    EXPECT_FLOAT_EQ(body->anger, 10) << "woken for good";
    EXPECT_EQ(dragon->attacktype, Vyrmoth::kDive);
    EXPECT_LT(Dist(dragon->gameObject(), hero->gameObject()), 0.5f) << "the dive put it on the hero";
    const float full = body->health;
    body->gethit(500, 1, 0, Mainbehavier::Element::火);
    EXPECT_FLOAT_EQ(body->health, full) << "nothing hurts it during the dive";
    bool vulnerable = false;
    for (int f = 0; f < 400 && !vulnerable; ++f) {
      Frames(1);
      vulnerable = !body->isInvincible;
      if (vulnerable) {
        EXPECT_NEAR(dragon->transform()->position().y, hero->transform()->position().y + 20, 0.6f)
            << "the dive's end put it 20 above the hero";
        EXPECT_NEAR(dragon->transform()->position().x, hero->transform()->position().x, 0.6f);
      } else {
        ASSERT_LT(dragon->attackduration, Vyrmoth::kDiveHold + 3.6f) << "still invincible";
      }
    }
    ASSERT_TRUE(vulnerable) << "the dive's clip ended it";
    EXPECT_NEAR(dragon->attackduration, Vyrmoth::kDiveHold + 3.4f, 0.05f) << "at the clip's animStop";
    body->gethit(50, 1, 0, Mainbehavier::Element::火);
    EXPECT_LT(body->health, full) << "and from then on it can be hurt";
    TearDown();
  }
}

// A body tagged as a hero near it, but no current hero at the game manager (none fielded yet):
// nothing wakes it, and nothing breaks.
TEST_F(DragonArena, WithoutACurrentHeroNothingWakesIt) {
  MakeHero(3, 0, true);
  gm->player.Reset();
  ASSERT_NE(MakeDragon(0, 0.05f), nullptr);
  Frames(120);
  EXPECT_LE(body->anger, 0);
  EXPECT_EQ(dragon->anim->GetCurrentStateName(0), "Hide");
  EXPECT_TRUE(body->isInvincible);
}

// ------------------------------------------------------------------------------------ stances

// Completed attacks flip the stance: the first after 7, then after 5 side attacks, then after 9
// front ones. Floating out of reach of the ground, the hero makes every slam cancel (no clip, no
// count), and the counts hold all the same.
TEST_F(DragonArena, TheStanceFlipsAfterSevenFiveAndNineCompletedAttacks) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "hero floating 5 above the ground: slams cancel" : "hero on the ground");
    SetUp();
    MakeHero(4, floating ? 5.0f : 0.0f, floating);
    ASSERT_NE(MakeDragon(0, 0.05f), nullptr);
    std::vector<int> flipsAt;        // completed attacks counted when the stance flipped
    std::vector<bool> sideOfFlip;
    int completed = 0, completedSlams = 0, cancelled = 0;
    bool wasAttacking = false, side = dragon->side;
    for (int f = 0; f < 60 * 200 && flipsAt.size() < 3; ++f) {
      const int typeBefore = dragon->attacktype;
      const bool idleBefore = dragon->attacktime <= 0;
      Frames(1);
      if (dragon->attacktime > 0 && !wasAttacking) {
        EXPECT_TRUE(dragon->side ? dragon->attacktype >= 1 && dragon->attacktype <= 2
                                 : dragon->attacktype >= 1 && dragon->attacktype <= 6);
      }
      if (wasAttacking && dragon->attacktime <= 0) {
        ++completed;
        if (!side && typeBefore == Vyrmoth::kSlam) ++completedSlams;
      }
      if (idleBefore && dragon->attacktype == 0 && typeBefore != 0) ++cancelled;
      if (dragon->side != side) {
        flipsAt.push_back(completed);
        sideOfFlip.push_back(dragon->side);
        side = dragon->side;
        const auto* circle = dragon->coll.Get();
        EXPECT_NEAR(circle->radius(), side ? 2.73f : 1.87f, 1e-4f);
        EXPECT_NEAR(circle->offset().x, side ? -2.49f : 0.09f, 1e-4f);
      }
      wasAttacking = dragon->attacktime > 0;
    }
    ASSERT_EQ(flipsAt.size(), 3u);
    EXPECT_EQ(flipsAt, (std::vector<int>{7, 12, 21}));
    EXPECT_EQ(sideOfFlip, (std::vector<bool>{true, false, true}));
    if (floating) {
      EXPECT_EQ(completedSlams, 0) << "no slam ran without ground under the hero";
      EXPECT_GT(cancelled, 0);
    } else {
      EXPECT_GT(completedSlams, 0);
    }
    TearDown();
  }
}

// The next attack comes at once when the hero is near when one ends, 3 s later when it is farther.
TEST_F(DragonArena, TheNextAttackComesAtOnceWhenTheHeroIsNearElseThreeSecondsLater) {
  for (const float away : {5.0f, 8.0f}) {
    SCOPED_TRACE("hero " + std::to_string(away) + " away");
    SetUp();
    MakeHero(0, 0, true);
    ASSERT_NE(MakeDragon(0, 3), nullptr);
    Rouse();
    dragon->StartAttack(Vyrmoth::kWindBullets);
    FinishAttack();
    // Held where it is, at the distance under test.
    dragon->transform()->SetPosition({away, 0, 0});
    const float idleFrom = engine::Time::time();
    ASSERT_TRUE(RunUntil(300, [&] {
      dragon->transform()->SetPosition({away, 0, 0});
      return dragon->attacktime > 0 || dragon->attacktype == 0;
    }));
    const float waited = engine::Time::time() - idleFrom;
    if (away < Vyrmoth::kNearDistance) {
      EXPECT_LT(waited, 0.1f) << "the next physics step";
    } else {
      EXPECT_NEAR(waited, 3, 0.1f);
    }
    TearDown();
  }
}

// ------------------------------------------------------------------------------------ attacks

// Every attack lands on a hero placed where the attack reaches: the claws (slam, dives, rush), the
// beam (front and side, the side one facing left with the hero below it) and the projectiles.
TEST_F(DragonArena, EveryAttackLandsOnAHero) {
  struct Case {
    const char* what;
    bool side;
    int attack;
    engine::Vec2 dragonAt;  // the hero stands at the origin
    const char* attacker;
    float seconds;
  };
  const Case cases[] = {
      {"slam", false, Vyrmoth::kSlam, {0.5f, 6}, "Vyrmoth", 3},
      {"front laser", false, Vyrmoth::kLaser, {-3, 6}, "Vyrmoth", 5},
      {"wind rain", false, Vyrmoth::kWindRain, {0, 4}, "Vyrmoth风雨", 16},
      {"wind bullets", false, Vyrmoth::kWindBullets, {-8, 4}, "Vyrmoth风弹", 9},
      {"rise and dive", false, Vyrmoth::kRiseAndDive, {-2, 4}, "Vyrmoth", 10},
      {"dive", false, Vyrmoth::kDive, {-2, 4}, "Vyrmoth", 6},
      {"side laser, facing left", true, Vyrmoth::kSideLaser, {9, 4}, "Vyrmoth", 6},
      {"rush", true, Vyrmoth::kRush, {-10, 2}, "Vyrmoth", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeHero(0, 0);
    ASSERT_NE(MakeDragon(c.dragonAt.x, c.dragonAt.y), nullptr);
    Rouse(c.side);
    dragon->direction = body->direction = c.dragonAt.x > 0 ? -1.0f : 1.0f;
    if (c.side) dragon->targetposition = {0, 4};  // the hover point it held
    (void)NewHitsOnHero();
    dragon->StartAttack(c.attack);
    ASSERT_GT(dragon->attacktime, 0) << "started";
    std::vector<vyrmoth_test::Hit> hits;
    for (int f = 0; f < static_cast<int>(c.seconds * 60) && hits.empty(); ++f) {
      Frames(1);
      for (const auto& h : NewHitsOnHero())
        if (h.attacker == c.attacker) hits.push_back(h);
    }
    ASSERT_FALSE(hits.empty()) << "no hit by " << c.attacker;
    EXPECT_GT(hits[0].damage, 0);
    EXPECT_LT(hero->health, 100000);
    TearDown();
  }
}

// The beam: during the preparation its base stays within [-140, -30], while it fires within
// [-150, -30], striking (the body's attack start) every 9th physics step with a burst of 3; once it
// has stopped and 4 s have passed, it eases back to straight down.
TEST_F(DragonArena, TheFrontBeamKeepsToItsAnglesStrikesEveryNinthStepAndComesBackDown) {
  MakeHero(0, 0, true);
  ASSERT_NE(MakeDragon(-12, 3), nullptr);  // the hero far to the right: the beam strains toward it
  Rouse();
  std::vector<int64_t> strikes;
  body->OnAttack.Subscribe([&](Mainbehavier*) { strikes.push_back(engine::Time::fixedStepCount()); });
  dragon->StartAttack(Vyrmoth::kLaser);
  float lowest = 0, highest = -180;
  bool fired = false;
  while (dragon->attacktime > 0) {
    Frames(1);
    const float beam = dragon->laserdirection + dragon->laserdirectionextra;
    if (dragon->attackduration < 1.2f) {
      EXPECT_GE(dragon->laserdirection, -140 - 1e-3f);
      EXPECT_LE(dragon->laserdirection, -30 + 1e-3f);
    } else {
      EXPECT_GE(beam, -150 - 1e-3f);
      EXPECT_LE(beam, -30 + 1e-3f);
    }
    fired = fired || dragon->laserattack;
    lowest = std::min(lowest, beam);
    highest = std::max(highest, beam);
  }
  EXPECT_TRUE(fired);
  EXPECT_GT(highest, -40) << "it swept toward the hero";
  ASSERT_GE(strikes.size(), 5u);
  for (size_t i = 1; i < strikes.size(); ++i) EXPECT_EQ(strikes[i] - strikes[i - 1], 9) << "strike " << i;
  engine::ParticleSystem* burst = body->particle.Get();
  ASSERT_NE(burst, nullptr);
  ASSERT_FALSE(burst->bursts.empty());
  EXPECT_EQ(burst->bursts[0].count, 3) << "each strike bursts 3 particles";
  EXPECT_NEAR(burst->transform()->position().y, 0.5f, 0.05f) << "where the beam met the ground";
  EXPECT_NEAR(dragon->laserdirection, -90, 12) << "easing back down";
}

// ------------------------------------------------------------------------------------ faults

// What goes missing mid-fight: each leaves the dragon fighting, and nothing dereferences what is
// gone.
TEST_F(DragonArena, WhatGoesMissingMidFightStopsNothing) {
  // The hero switched out during the dive: the clip's end comes without a target. The dive still
  // ends, vulnerable, and the dragon stays where it was instead of being put over nothing.
  {
    SCOPED_TRACE("target gone before the dive's end");
    MakeHero(0, 0, true);
    ASSERT_NE(MakeDragon(-3, 0.05f), nullptr);
    ASSERT_TRUE(RunUntil(120, [&] { return dragon->attacktype == Vyrmoth::kDive && dragon->attackduration >= 5; }));
    engine::Destroy(hero->gameObject());
    Frames(1);
    const engine::Vec3 at = dragon->transform()->position();
    dragon->animStop();
    EXPECT_FALSE(body->isInvincible);
    EXPECT_NEAR((dragon->transform()->position() - at).Length(), 0, 1e-4f);
    Frames(120);
    TearDown();
  }
  // The beam's line and its effects destroyed while it fires: the beam still strikes through its box.
  {
    SCOPED_TRACE("beam parts destroyed mid-beam");
    SetUp();
    MakeHero(0, 0);
    ASSERT_NE(MakeDragon(-2, 5), nullptr);
    Rouse();
    (void)NewHitsOnHero();
    dragon->StartAttack(Vyrmoth::kLaser);
    ASSERT_TRUE(RunUntil(200, [&] { return dragon->laserattack; }));
    engine::Destroy(dragon->laser.Get());
    engine::Destroy(dragon->shooteffect.Get());
    engine::Destroy(dragon->shooteffectend.Get());
    FinishAttack();
    int beamHits = 0;
    for (const auto& h : NewHitsOnHero()) beamHits += h.attacker == "Vyrmoth";
    EXPECT_GT(beamHits, 0);
    TearDown();
  }
  // No projectile to make (a content slip): the rain and the bullets make nothing, quietly.
  {
    SCOPED_TRACE("no projectile template");
    SetUp();
    MakeHero(0, 0);
    ASSERT_NE(MakeDragon(-3, 4), nullptr);
    Rouse();
    dragon->energyball = engine::AssetRef<engine::Template>();
    dragon->StartAttack(Vyrmoth::kWindBullets);
    FinishAttack();
    dragon->SummonWindBullet();
    dragon->windrain();
    EXPECT_EQ(engine::FindObjectByName("Vyrmoth风弹"), nullptr);
    TearDown();
  }
}

// A dive whose clip never ends it (here: the animator stopped, so no clip event comes) still ends
// the invincibility when the dive's attack ends; the boss would otherwise be unbeatable.
TEST_F(DragonArena, ADiveThatItsClipNeverEndsStillEndsTheInvincibility) {
  MakeHero(0, 0, true);
  ASSERT_NE(MakeDragon(-3, 0.05f), nullptr);
  ASSERT_TRUE(RunUntil(120, [&] { return dragon->attacktype == Vyrmoth::kDive; }));
  dragon->anim->SetEnabled(false);
  EXPECT_TRUE(RunUntil(60 * 8, [&] { return dragon->attacktime <= 0; }));
  EXPECT_FALSE(body->isInvincible);
}

// Once the beam is out, its hit box no longer reaches along it: a strike after the beam (the next
// slam's or rush's, which sweeps every area of the body) lands with the claws only. Here the hero
// stood far below, in the beam's path and out of the claws' reach.
TEST_F(DragonArena, TheBeamsBoxGoesOutWithTheBeam) {
  MakeHero(0, 0, true);
  ASSERT_NE(MakeDragon(0, 12), nullptr);
  Rouse();
  (void)NewHitsOnHero();
  dragon->StartAttack(Vyrmoth::kLaser);
  FinishAttack();
  EXPECT_FALSE(NewHitsOnHero().empty()) << "the beam itself reached the hero";
  EXPECT_FLOAT_EQ(dragon->attackarea->size().y, 0);
  body->StartAttacking();
  EXPECT_TRUE(NewHitsOnHero().empty()) << "no blow along the beam that is gone";
}

// A fallen dragon stops: its beam goes out, no more strikes or drops come, and it drops to the
// ground, while the body takes its second and a half to die.
TEST_F(DragonArena, AFallenDragonStopsFightingWhileItDies) {
  MakeHero(0, 0);
  ASSERT_NE(MakeDragon(-2, 5), nullptr);
  Rouse();
  dragon->StartAttack(Vyrmoth::kLaser);
  ASSERT_TRUE(RunUntil(200, [&] { return dragon->laserattack; }));
  dragon->rain = true;
  dragon->raintime = 13;
  body->health = 0;
  Frames(2);
  (void)NewHitsOnHero();
  Frames(80);
  EXPECT_TRUE(NewHitsOnHero().empty()) << "no blow after its fall";
  EXPECT_FALSE(dragon->laserattack);
  EXPECT_FALSE(dragon->laser->activeSelf());
  EXPECT_FALSE(dragon->rain);
  EXPECT_EQ(engine::FindObjectByName("Vyrmoth风雨"), nullptr);
  EXPECT_LT(dragon->transform()->position().y, 1) << "down on the ground";
}

}  // namespace
