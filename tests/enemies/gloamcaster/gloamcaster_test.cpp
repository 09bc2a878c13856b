// The shielded caster made from its template: the shield and aura it starts with and keeps, the
// weak phase when the shield breaks (or runs out) and the fresh shield 10 s later, and, roused, its
// two attacks: aimed bolts of its element and the summon, never more than three children alive.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/body/attackdata.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "enemies/gloamcaster/gloamcaster.h"
#include "enemies/summor/summor.h"
#include "tests/enemies/enemy_fixture.h"

namespace {

using E = Mainbehavier::Element;

class GloamcasterTest : public enemy_test::EnemyScene {
 protected:
  // The sample caster (a 雷 caster behind 6000), awake after its first frame.
  ::Enemy* MakeCaster(float x = 0) {
    body = Spawn("Gloamcaster", x);
    caster = body ? body->GetComponent<Gloamcaster>() : nullptr;
    Steps(1);
    return body;
  }
  [[nodiscard]] std::string ShieldState() const {
    return caster->Shield->GetComponent<engine::Animator>()->GetCurrentStateName(0);
  }
  [[nodiscard]] float Gravity() const { return body->rb->gravityScale(); }
  // The bolts in flight, by their projectile component.
  [[nodiscard]] std::vector<射弹移动轨迹*> Bolts() const {
    std::vector<射弹移动轨迹*> out;
    for (auto* p : engine::FindObjectsOfType<射弹移动轨迹>())
      if (p->gameObject()->name() == "GloamcasterBolt(Clone)" && !p->gameObject()->destroyed()) out.push_back(p);
    return out;
  }

  ::Enemy* body = nullptr;
  Gloamcaster* caster = nullptr;
};

TEST_F(GloamcasterTest, AFreshCasterStandsBehindItsShieldWearingItsElement) {
  ASSERT_NE(MakeCaster(), nullptr);
  ASSERT_NE(caster, nullptr);
  ASSERT_TRUE(caster->SelfShield);
  EXPECT_FLOAT_EQ(caster->SelfShield->shieldAmount(), 6000);
  EXPECT_EQ(caster->SelfShield->Element, E::雷);
  EXPECT_FLOAT_EQ(caster->SelfShield->duration, 200 - enemy_test::kStep);
  ASSERT_EQ(body->AllShield.size(), 1u);
  EXPECT_EQ(body->AllShield[0], caster->SelfShield) << "the body holds the same record";
  EXPECT_EQ(body->Elist[0], E::雷);
  EXPECT_FLOAT_EQ(body->restriction, 100);
  EXPECT_FLOAT_EQ(body->toughness, 10) << "poise pinned behind the shield";
  EXPECT_TRUE(caster->hasshield);
  Steps(5);
  EXPECT_FALSE(caster->gethit) << "no flash at the start";
  EXPECT_EQ(ShieldState(), "Idle");
  EXPECT_FLOAT_EQ(body->Ecd1, 10) << "its aura never runs out";
  EXPECT_TRUE(caster->Shield->activeSelf());
  // The shield shows the element's colour, its rim too.
  const auto* sprite = caster->Shield->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->color, Mainbehavier::getcolorcode(E::雷));
}

// A reaction that eats the caster's aura has it back on the next step, through the hit entry: no
// damage, no waking, and the shield flashes once for the touch (never in two steps running).
TEST_F(GloamcasterTest, ItsAuraComesBackTheNextStepWithoutDamageOrWaking) {
  MakeCaster();
  const float health = body->health;
  body->Elist = {E::无, E::无};
  Steps(1);
  EXPECT_EQ(body->Elist[0], E::雷);
  EXPECT_FLOAT_EQ(body->health, health);
  EXPECT_FLOAT_EQ(caster->SelfShield->shieldAmount(), 6000);
  EXPECT_TRUE(body->peace) << "still asleep";
  EXPECT_FALSE(caster->gethit);
  Steps(1);
  EXPECT_TRUE(caster->gethit) << "the touch flashes the shield one step later";
  Steps(1);
  EXPECT_FALSE(caster->gethit) << "and only once";
}

TEST_F(GloamcasterTest, ABrokenShieldLeavesItWeakForTenSecondsThenAFreshOneRises) {
  MakeCaster();
  const std::shared_ptr<Shield> first = caster->SelfShield;
  const float health = body->health;
  body->gethit(30000, 1, 0, E::无);  // a physical blow counts a fifth on an elemental shield: all of it
  EXPECT_LE(first->shieldAmount(), 0);
  EXPECT_FLOAT_EQ(body->health, health) << "the shield took the whole blow";
  Steps(1);
  EXPECT_FALSE(caster->hasshield);
  EXPECT_TRUE(body->anim->GetBool("isweak"));
  EXPECT_FALSE(caster->Shield->activeSelf()) << "the bubble is gone";
  EXPECT_FLOAT_EQ(Gravity(), 2) << "it drops";
  EXPECT_FLOAT_EQ(body->stiffness, 10);
  EXPECT_FLOAT_EQ(body->restriction, 0);
  EXPECT_FALSE(body->attackable);
  EXPECT_FALSE(body->walkable);

  Steps(495);  // 9.9 s of the 10
  EXPECT_FALSE(caster->hasshield) << "still helpless";
  EXPECT_FALSE(body->attackable);
  Steps(10);
  ASSERT_TRUE(caster->hasshield);
  EXPECT_NE(caster->SelfShield, first) << "a fresh shield";
  EXPECT_FLOAT_EQ(caster->SelfShield->shieldAmount(), 6000);
  EXPECT_FALSE(body->anim->GetBool("isweak"));
  EXPECT_TRUE(caster->Shield->activeSelf());
  EXPECT_FLOAT_EQ(Gravity(), 0.5f);
  EXPECT_FLOAT_EQ(body->restriction, 100);
  EXPECT_EQ(body->Elist[0], E::雷);
  EXPECT_TRUE(body->attackable);
  EXPECT_TRUE(body->walkable);
}

// When the body drops the record after its 200 s, the caster is no longer behind a shield: it goes
// weak and shields again, instead of showing a bubble that takes no blow.
TEST_F(GloamcasterTest, AShieldThatRanOutCountsAsBroken) {
  MakeCaster();
  caster->SelfShield->duration = enemy_test::kStep / 2;
  Steps(1);
  EXPECT_TRUE(body->AllShield.empty()) << "the body let the record go";
  EXPECT_FALSE(caster->hasshield);
  EXPECT_TRUE(body->anim->GetBool("isweak"));
  Steps(505);
  EXPECT_TRUE(caster->hasshield);
  ASSERT_EQ(body->AllShield.size(), 1u);
  EXPECT_EQ(body->AllShield[0], caster->SelfShield);
}

// Roused within 10 units it alternates, at random, aimed bolts of its element with summons of up to
// three Grubkins, each attack at least `attackCDMax` (3 s) after the last.
TEST_F(GloamcasterTest, RousedItShootsBoltsOfItsElementAndSummonsUpToThree) {
  engine::Random::InitState(11);
  MakeCaster(0);
  Mainbehavier* foe = Foe(-6);
  Steps(1);
  Rouse(body);
  int bolts = 0, elementHits = 0;
  std::vector<float> attackTimes;
  bool wasAttacking = false;
  size_t mostChildren = 0;
  float health = foe->health;
  for (int i = 0; i < 50 * 40; ++i) {
    Steps(1);
    Rouse(body);
    if (body->attacking && !wasAttacking) attackTimes.push_back(static_cast<float>(i) * enemy_test::kStep);
    wasAttacking = body->attacking;
    for (auto* b : Bolts()) {
      EXPECT_EQ(b->CurrentElement, E::雷);
      EXPECT_EQ(b->tags, "MagicBullet");
      EXPECT_FLOAT_EQ(b->speed, 10);
    }
    bolts = std::max(bolts, static_cast<int>(Bolts().size()));
    if (foe->health < health) {
      health = foe->health;
      if (foe->Elist[0] == E::雷 || foe->Elist[1] == E::雷) ++elementHits;
    }
    mostChildren = std::max(mostChildren, caster->SummorCode->Summon.size());
  }
  ASSERT_GE(attackTimes.size(), 5u);
  for (size_t i = 1; i < attackTimes.size(); ++i) EXPECT_GE(attackTimes[i] - attackTimes[i - 1], 3 - 1e-3f);
  EXPECT_GT(bolts, 0) << "it shot";
  EXPECT_GT(elementHits, 0) << "its bolts struck with its element";
  EXPECT_EQ(mostChildren, 3u) << "it called its three and no more";
  for (const auto& child : caster->SummorCode->Summon) {
    ASSERT_TRUE(child);
    EXPECT_EQ(child->name().rfind("Grubkin10", 0), 0u) << child->name();
    EXPECT_TRUE(child->CompareTag("enemy"));
  }
}

// The children are creatures of their own: when the caster (and the summoner on it) is gone they go
// on biting its foe, and the bolts it fired still fly and strike.
TEST_F(GloamcasterTest, ItsChildrenAndItsBoltOutliveIt) {
  engine::Random::InitState(3);
  MakeCaster(0);
  Mainbehavier* foe = Foe(-4);
  Steps(1);
  const Summor* summoner = caster->SummorCode.Get();
  for (int i = 0; i < 50 * 30 && summoner->Summon.empty(); ++i) {
    Rouse(body);
    Steps(1);
  }
  ASSERT_FALSE(summoner->Summon.empty()) << "it summoned";
  const std::vector<engine::Ref<engine::GameObject>> children = summoner->Summon;
  caster->ShootBullet();
  ASSERT_FALSE(Bolts().empty());
  engine::Destroy(body->gameObject());
  const float before = foe->health;
  for (int i = 0; i < 50 * 6 && !Bolts().empty(); ++i) Steps(1);
  EXPECT_TRUE(Bolts().empty()) << "its bolts ended on their own";
  EXPECT_LT(foe->health, before) << "and struck";
  const float afterBolts = foe->health;
  Steps(50 * 8);
  for (const auto& child : children) EXPECT_TRUE(child) << "a child stays when its summoner goes";
  EXPECT_LT(foe->health, afterBolts) << "the children bite on";
}

TEST_F(GloamcasterTest, ItNeverAttacksFartherThanTenUnitsAway) {
  MakeCaster(0);
  Foe(-10.5f);
  Steps(1);
  for (int i = 0; i < 50 * 10; ++i) {
    Rouse(body);
    body->WalkForce = 0;  // stand still: only the distance is under test
    body->transform()->SetPosition({0, 0, 0});
    Steps(1);
    ASSERT_FALSE(body->attacking) << "step " << i;
  }
  EXPECT_TRUE(Bolts().empty());
  EXPECT_TRUE(caster->SummorCode->Summon.empty());
}

// The target may be gone by the time the clip raises the shot: the bolt then flies straight ahead.
TEST_F(GloamcasterTest, ABoltWhoseTargetWentFliesStraightAhead) {
  MakeCaster(0);
  Mainbehavier* foe = Foe(-5, 3);
  Steps(1);
  Rouse(body);
  Steps(2);
  ASSERT_EQ(body->Target.Get(), foe->gameObject());
  engine::Destroy(foe->gameObject());
  Steps(1);
  caster->ShootBullet();
  const auto bolts = Bolts();
  ASSERT_EQ(bolts.size(), 1u);
  EXPECT_FLOAT_EQ(bolts[0]->angle, body->direction == 1 ? 0 : 180);
  EXPECT_EQ(bolts[0]->enemytag, "Player");
}

}  // namespace
