// The arena's fighting enemies made from their templates in a small scene: a melee fighter that
// sleeps, wakes on a hit, walks at its foe, swings, opens the attack window before its blow and
// lands it with its element; and the elemental slimes, immune to their own element, always wearing
// it, striking with it when a foe comes close, and thawing from a freeze like any body.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/body/enemy.h"
#include "combat/body/parryproperty.h"
#include "enemies/melee_ai.h"
#include "enemies/slime.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "tests/combat/combat_fixture.h"

namespace {

using E = Mainbehavier::Element;

class SmallEnemies : public combat_test::CombatScene {
 protected:
  void SetUp() override {
    CombatScene::SetUp();
    engine::Physics2D::SetGravity({0, 0});  // no floor in this scene: everything stays level
  }
  template <class T = ::Enemy>
  T* Spawn(const char* templ, float x) {
    engine::InstantiateParams p;
    p.position = engine::Vec3{x, 0, 0};
    p.name = std::string(templ);
    engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>(templ), p);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // A plain body of the Player team standing at x: what the enemies hunt.
  Mainbehavier* Foe(float x) {
    engine::GameObject* o = scene->CreateObject("Foe");
    o->SetTag("Player");
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
    o->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 2});
    auto* b = o->AddComponent<Mainbehavier>();
    b->team = Mainbehavier::Team::Player;
    b->health = 500;
    b->toughnessmax = 1000;
    return b;
  }
  static std::string State(const Mainbehavier* m) { return m->anim->GetCurrentStateName(0); }
};

TEST_F(SmallEnemies, AMeleeFighterWakesOnAHitChasesSwingsAndOpensTheWindowBeforeItsBlow) {
  auto* fighter = Spawn("Shieldbearer", 0);
  ASSERT_NE(fighter, nullptr);
  fighter->AllShield.clear();
  Mainbehavier* foe = Foe(-7);
  Wake({fighter, foe});
  Frames(60);
  EXPECT_TRUE(fighter->peace);
  EXPECT_NEAR(fighter->transform()->position().x, 0, 0.01f) << "asleep, it stands where it was put";

  fighter->gethit(5, 1, 0, E::无);
  float closest = 1e9f;
  bool windowSeen = false, windowWasItsOwn = false;
  float healthAtWindow = 0;
  for (int f = 0; f < 240 && foe->health == 500; ++f) {
    Frames(1);
    closest = std::min(closest, std::fabs(fighter->transform()->position().x - foe->transform()->position().x));
    if (ParryProperty* w = ParryProperty::GetCurrentParryProperty(); w && !windowSeen) {
      windowSeen = true;
      windowWasItsOwn = w->t.Get() == fighter->transform();
      healthAtWindow = foe->health;
    }
  }
  EXPECT_FALSE(fighter->peace) << "awake";
  EXPECT_EQ(fighter->Target.Get(), foe->gameObject());
  EXPECT_LT(closest, 3.2f) << "it walked at its foe";
  EXPECT_EQ(fighter->direction, -1) << "facing it";
  ASSERT_TRUE(windowSeen) << "the swing opened the attack window";
  EXPECT_TRUE(windowWasItsOwn);
  EXPECT_FLOAT_EQ(healthAtWindow, 500) << "before the blow";
  EXPECT_FLOAT_EQ(foe->health, 500 - 10) << "then the blow landed";
  EXPECT_EQ(fighter->currentElement, E::岩) << "its clip gives its blows the rock element";
  EXPECT_FALSE(ParryProperty::HasParryProperty()) << "its own strike closed the window";
  Frames(30);
  EXPECT_TRUE(fighter->attackable) << "the clip's end reopened its gates";
}

TEST_F(SmallEnemies, AFighterWithoutAFoeCalmsDownAndStaysPut) {
  auto* fighter = Spawn("Shieldbearer", 0);
  Wake({fighter});
  fighter->gethit(5, 1, 0, E::无);
  Frames(60);
  EXPECT_LT(fighter->anger, 1) << "no foe: its anger fades fast";
  EXPECT_NEAR(fighter->transform()->position().x, 0, 0.3f);
  EXPECT_FALSE(fighter->attacking);
}

// The roguelike rooms' goblin and swordsman need no hit to wake: a foe that comes into sight, on
// either side, is faced, walked at and struck. A foe out of sight (too far, or behind a wall) leaves
// them standing asleep, swinging at nothing.
TEST_F(SmallEnemies, RoomEnemiesWakeWhenAFoeComesIntoSightFaceItAndStrikeIt) {
  struct Case {
    const char* templ;
    float foeX;
    bool wall;  // a wall of ground between the two
    bool fights;
  };
  const Case cases[] = {{"RoomGoblin", -5, false, true},    {"RoomGoblin", 5, false, true},
                        {"RoomSwordsman", -5, false, true}, {"RoomSwordsman", 5, false, true},
                        {"RoomSwordsman", 20, false, false}, {"RoomGoblin", -6, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.templ) + " foe at " + std::to_string(c.foeX) + (c.wall ? " behind a wall" : ""));
    engine::World::Get().Reset();
    SetUp();
    auto* enemy = Spawn(c.templ, 0);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetComponent<Melee_AI>(), nullptr);
    Mainbehavier* foe = Foe(c.foeX);
    if (c.wall) {
      engine::GameObject* wall = scene->CreateObject("Wall");
      wall->SetLayer(combat_test::kGroundLayer);
      wall->transform()->SetPosition({c.foeX / 2, 1, 0});
      wall->AddComponent<engine::BoxCollider2D>()->SetSize({1, 6});
    }
    Wake({enemy, foe});
    bool windowSeen = false;
    for (int f = 0; f < 300 && foe->health == 500; ++f) {
      Frames(1);
      windowSeen = windowSeen || ParryProperty::HasParryProperty();
    }
    if (c.fights) {
      EXPECT_LT(foe->health, 500) << "struck";
      EXPECT_TRUE(windowSeen) << "after a warning";
      EXPECT_EQ(enemy->direction, c.foeX < 0 ? -1 : 1) << "facing its foe";
      EXPECT_EQ(enemy->transform()->localScale().x < 0, c.foeX < 0) << "and so does its picture";
    } else {
      EXPECT_FLOAT_EQ(foe->health, 500);
      EXPECT_FALSE(windowSeen) << "no swing at nothing";
      EXPECT_TRUE(enemy->peace) << "asleep";
      EXPECT_NEAR(enemy->transform()->position().x, 0, 0.01f);
    }
  }
}

TEST_F(SmallEnemies, SlimesAreImmuneToTheirElementWearItAndStrikeWithItUpClose) {
  struct Case {
    const char* templ;
    E element;
    std::vector<E> immune;
  };
  const Case cases[] = {{"WaterSlime", E::水, {E::水}}, {"FireSlime", E::火, {E::火, E::超载}}, {"FrostSlime", E::冰, {E::冰}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    SetUp();
    auto* slime = Spawn<Slime>(c.templ, 0);
    ASSERT_NE(slime, nullptr);
    Mainbehavier* foe = Foe(-1.5f);
    Wake({slime, foe});
    Frames(2);
    EXPECT_EQ(slime->ImmuneElement, c.immune);
    EXPECT_EQ(slime->Elist[0], c.element) << "it wears its element";
    EXPECT_FLOAT_EQ(slime->Ecd1, 5);
    slime->gethit(30, 1, 0, c.element);
    EXPECT_FLOAT_EQ(slime->health, 60) << "its own element does nothing";
    EXPECT_EQ(foe->Elist[0], E::无);

    slime->gethit(1, 1, 0, E::无);  // wakes it
    for (int f = 0; f < 120 && foe->health == 500; ++f) Frames(1);
    EXPECT_LT(foe->health, 500) << "a foe within 2.5 units is struck";
    EXPECT_EQ(foe->Elist[0], c.element) << "with its element";
  }
}

// A freeze on a slime runs its own time: the slime's topping up keeps only its own aura.
TEST_F(SmallEnemies, AFrozenWaterSlimeThawsAndWearsWaterAgain) {
  auto* slime = Spawn<Slime>("WaterSlime", 0);
  Wake({slime});
  Frames(2);
  slime->gethit(0, 1, 0, E::冰);
  EXPECT_EQ(slime->newreaction.Reaction(), "冻结");
  Frames(5);
  EXPECT_TRUE(slime->isfrozen);
  Frames(6 * 60 + 10);
  EXPECT_FALSE(slime->isfrozen) << "six seconds later it thaws";
  EXPECT_EQ(slime->Elist[0], E::水);
}

}  // namespace
