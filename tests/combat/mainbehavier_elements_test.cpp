// The aura slots as far as the hit pipeline needs them now: an element attaches, a different one
// reacts by the table (its word shows, aura time is eaten, vaporize and melt scale the damage), and
// the physics step runs the slots down.
#include "combat_fixture.h"

using combat_test::CombatScene;
using combat_test::Rgb;
using E = Mainbehavier::Element;
using HM = Mainbehavier::hitmode;

namespace {

class Auras : public CombatScene {
 protected:
  Mainbehavier* target = nullptr;
  void SetUp() override {
    CombatScene::SetUp();
    target = MakeBody("Target", {0, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
    Wake({target});
  }
  void Hit(E e, float dam = 100) { target->gethit(dam, 1, 0, e, HM::q轻击, 0, true); }
};

TEST_F(Auras, ReactionsEatAuraTimeAndScaleDamage) {
  struct Case {
    const char* name;
    E aura, incoming;
    const char* word;
    float damage;  // health lost by the reacting 100-damage hit
    E slot0;
    float ecd1;
    E slot1;
  };
  const Case cases[] = {
      {"fire on water", E::水, E::火, "蒸发", 150, E::水, 5, E::无},
      {"water on fire", E::火, E::水, "蒸发", 200, E::无, 0, E::无},
      {"fire on ice", E::冰, E::火, "融化", 200, E::无, 0, E::无},
      {"ice on fire", E::火, E::冰, "融化", 150, E::无, 0, E::无},
      {"thunder on fire", E::火, E::雷, "超载", 100, E::无, 0, E::无},
      {"grass on ice", E::冰, E::草, "", 100, E::冰, 10, E::草},
  };
  for (const Case& c : cases) {
    target->health = 1000;
    target->Elist = {E::无, E::无};
    target->Ecd1 = target->Ecd2 = 0;
    Hit(c.aura, 0);
    for (auto* t : ShownTexts()) t->gameObject()->SetActive(false);
    Hit(c.incoming);
    EXPECT_FLOAT_EQ(1000 - target->health, c.damage) << c.name;
    EXPECT_EQ(target->newreaction.Reaction(), c.word) << c.name;
    EXPECT_EQ(target->Elist[0], c.slot0) << c.name;
    EXPECT_FLOAT_EQ(target->Ecd1, c.ecd1) << c.name;
    EXPECT_EQ(target->Elist[1], c.slot1) << c.name;
    const auto words = ShownWords();
    EXPECT_NE(std::find(words.begin(), words.end(), std::string(c.word)), words.end()) << c.name;
  }
}

TEST_F(Auras, TheReactionWordTakesTheIncomingElementsColour) {
  Hit(E::水, 0);
  Hit(E::火);
  int words = 0;
  for (auto* t : ShownTexts()) {
    if (t->text != "蒸发") continue;
    ++words;
    EXPECT_EQ(t->color, Rgb(255, 39, 0));
  }
  EXPECT_EQ(words, 1);
}

TEST_F(Auras, WindAndRockLeaveARawGrassAuraAlone) {
  for (E e : {E::风, E::岩}) {
    target->Elist = {E::草, E::无};
    target->Ecd1 = 10;
    target->Ecd2 = 0;
    Hit(e);
    EXPECT_EQ(target->Elist[0], E::草);
    EXPECT_FLOAT_EQ(target->Ecd1, 10);
    EXPECT_EQ(target->Elist[1], E::无);
  }
  Hit(E::无);
  EXPECT_EQ(target->Elist[0], E::草) << "a physical hit never attaches";
}

TEST_F(Auras, SameElementRefreshesTheAuraAndTheSecondSlotMovesUpWhenTheFirstRunsOut) {
  Hit(E::冰, 0);
  for (int i = 0; i < 100; ++i) target->FixedUpdate();  // 2 s
  Hit(E::冰, 0);
  EXPECT_FLOAT_EQ(target->Ecd1, 10) << "landing the same element refreshes it";
  Hit(E::草, 0);  // no reaction: grass waits in slot 1 for 10 s
  ASSERT_EQ(target->Elist[1], E::草);
  target->Ecd1 = 0.05f;
  for (int i = 0; i < 3; ++i) target->FixedUpdate();
  EXPECT_EQ(target->Elist[0], E::草);
  EXPECT_EQ(target->Elist[1], E::无);
  EXPECT_NEAR(target->Ecd1, 10 - 3 * 0.02f, 1e-3);
}

}  // namespace
