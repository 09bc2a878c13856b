// The melee grub made from its template: home and chase walking with its run thresholds, the
// 1-in-49 attack chance per physics step within 5.5 units (with a fixed seed, over many steps), the
// poise each attack adds, the stop at once, and its two attacks landing on a hero.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "enemies/grubkin/grubkin.h"
#include "tests/enemies/enemy_fixture.h"

namespace {

class GrubkinTest : public enemy_test::EnemyScene {
 protected:
  Grubkin* MakeGrubkin(float x = 0) {
    grub = Spawn<Grubkin>("Grubkin", x);
    Steps(1);
    return grub;
  }
  [[nodiscard]] bool Param(const char* name) const { return grub->anim->GetBool(name); }

  Grubkin* grub = nullptr;
};

// Every step in reach is one draw in [1, 50): over 49 000 steps some thousand attacks, each adding 5
// to its poise and choosing attack 1 or 2. The gates are opened again at once, so every step draws.
TEST_F(GrubkinTest, WithinReachItAttacksOnceIn49StepsAndEachAttackAddsPoise) {
  engine::Random::InitState(2024);
  MakeGrubkin(0);
  Foe(-3);
  Steps(1);
  int attacks = 0;
  int kinds[3] = {0, 0, 0};
  constexpr int kSteps = 49000;
  for (int i = 0; i < kSteps; ++i) {
    Rouse(grub);
    grub->transform()->SetPosition({0, 0, 0});
    grub->toughness = 0;
    Steps(1);
    if (grub->attacking) {
      ++attacks;
      EXPECT_FLOAT_EQ(grub->toughness, 5);
      const int kind = grub->anim->GetInteger("attackcount");
      ASSERT_TRUE(kind == 1 || kind == 2) << kind;
      ++kinds[kind];
      EXPECT_FALSE(grub->walkable);
      EXPECT_FALSE(grub->iswalking) << "it stands for its pause after the attack";
      grub->StopAttacking();
    }
  }
  // 1000 expected; the binomial spread is about 31.
  EXPECT_GT(attacks, 900);
  EXPECT_LT(attacks, 1100);
  EXPECT_GT(kinds[1], attacks / 3);
  EXPECT_GT(kinds[2], attacks / 3);
}

TEST_F(GrubkinTest, ItNeverAttacksBeyondFivePointFiveUnits) {
  MakeGrubkin(0);
  Foe(-5.6f);
  Steps(1);
  for (int i = 0; i < 5000; ++i) {
    Rouse(grub);
    grub->transform()->SetPosition({0, 0, 0});
    Steps(1);
    ASSERT_FALSE(grub->attacking) << "step " << i;
  }
}

// Calm, it walks home and runs when farther than 4.5; roused it walks at its target, runs when far
// and stops running within 1 unit.
TEST_F(GrubkinTest, ItWalksAndRunsByDistance) {
  MakeGrubkin(0);
  grub->home = {-8, 0};
  Steps(2);
  EXPECT_TRUE(Param("walk"));
  EXPECT_TRUE(Param("run")) << "home is 8 away";
  EXPECT_LT(grub->rb->velocity().x, -grub->speed * 2) << "running home";
  for (int i = 0; i < 400 && std::fabs(grub->transform()->position().x + 8) > 0.4f; ++i) Steps(1);
  EXPECT_FALSE(Param("walk")) << "home";
  EXPECT_FALSE(Param("run"));

  Foe(0);
  Rouse(grub);
  grub->walkcd = -1;
  grub->iswalking = true;
  grub->attackable = false;  // only the walking is under test
  Steps(1);
  EXPECT_TRUE(Param("run")) << "its target is 8 away";
  bool stoppedRunning = false;
  for (int i = 0; i < 400; ++i) {
    Rouse(grub);
    grub->iswalking = true;
    Steps(1);
    const float d = std::fabs(grub->transform()->position().x);
    if (!Param("run")) {
      stoppedRunning = true;
      EXPECT_LT(d, 1.2f) << "it runs until within 1";
      break;
    }
  }
  EXPECT_TRUE(stoppedRunning);
}

// Move(0) stops it dead: only the knockback stays in its horizontal velocity.
TEST_F(GrubkinTest, StoppingLeavesOnlyTheKnockback) {
  MakeGrubkin(0);
  grub->rb->SetVelocity({6, 1});
  grub->Force = 1.5f;
  grub->Move(0);
  EXPECT_FLOAT_EQ(grub->rb->velocity().x, 1.5f);
  EXPECT_FLOAT_EQ(grub->rb->velocity().y, 1);
  EXPECT_FLOAT_EQ(grub->WalkForce, 0);
}

// Its attacks land on a hero that stands by it, after the warning.
TEST_F(GrubkinTest, ItsBitesLandOnAHero) {
  engine::Random::InitState(3);
  MakeGrubkin(0);
  Mainbehavier* foe = Foe(-1.2f);
  Steps(1);
  grub->gethit(1, 1, 0, Mainbehavier::Element::无);  // wakes it
  for (int i = 0; i < 50 * 20 && foe->health == 5000; ++i) Steps(1);
  EXPECT_LT(foe->health, 5000);
  EXPECT_FLOAT_EQ(5000 - foe->health, 6) << "its ATK";
}

}  // namespace
