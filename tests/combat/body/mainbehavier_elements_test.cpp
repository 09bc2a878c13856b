// The aura slots as far as the hit pipeline needs them now: an element attaches, a different one
// reacts by the table (its word shows, aura time is eaten, vaporize and melt scale the damage), and
// the physics step runs the slots down.
#include "combat/projectiles/bulletcode.h"
#include "combat/projectiles/electrolink.h"
#include "combat/body/globle.h"
#include "tests/combat/combat_fixture.h"
#include "engine/physics/physics2d.h"

#include <set>
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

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
    using T = engine::AssetRef<engine::Template>;
    gm->ElementReaction = {T("ReactionArc"), T("ReactionOverload"), T("ReactionSwirl")};
    target = MakeBody("Target", {0, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
    Wake({target});
  }
  // The live copies of a reaction template in the scene.
  std::vector<engine::GameObject*> Copies(const std::string& templ) const {
    std::vector<engine::GameObject*> out;
    for (const auto& r : scene->roots())
      if (r->name() == templ + "(Clone)" && !r->destroyed()) out.push_back(r.get());
    return out;
  }
  void ClearCopies() {
    for (const char* t : {"ReactionArc", "ReactionOverload", "ReactionSwirl"})
      for (engine::GameObject* o : Copies(t)) engine::Destroy(o);
    engine::World::Get().FlushDestroys();
  }
  void Hit(E e, float dam = 100) { target->gethit(dam, 1, 0, e, HM::q轻击, 0, true); }
  // The body as it stood before the first hit: full, unfrozen, no aura, nothing showing.
  void Restore() {
    target->health = 1000;
    target->Elist = {E::无, E::无};
    target->Ecd1 = target->Ecd2 = 0;
    target->newreaction = ElementReact();
    target->walkable = target->jumpable = target->turnaroundable = true;
    target->abilityable = target->ai = target->attackable = true;
    target->isfrozen = false;
    target->g感电次数 = 0;
    target->g感电计时 = 0;
    Globle::globles = 0;
    for (auto* t : ShownTexts()) t->gameObject()->SetActive(false);
    ClearCopies();
  }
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

namespace {

// What a reaction leaves behind besides its word and its damage factor.
enum class Effect { None, Burning, Freeze, Electro, Swirl, Overload };

// The whole reaction table as a body meets it: every aura a body can carry against every element
// that can land, with the word shown, the aura units eaten, the damage of a 100 hit and what stays.
TEST_F(Auras, TheReactionTableFromEveryAuraAndIncomingElement) {
  struct Case {
    E aura, incoming;
    const char* word;
    float e1;      // aura units eaten (each 10 s of slot 0)
    float damage;  // health lost by the 100 hit
    E slot0;       // the aura left
    Effect effect;
  };
  const E 无 = E::无, 火 = E::火, 冰 = E::冰, 雷 = E::雷, 水 = E::水, 风 = E::风, 岩 = E::岩, 草 = E::草;
  const E 燃烧 = E::燃烧, 冰冻 = E::冰冻, 烈霜 = E::烈霜, Umbrane = E::Umbrane;
  const Case cases[] = {
      // incoming 火
      {火, 火, "", 0, 100, 火, Effect::None},
      {冰, 火, "融化", 2, 200, 无, Effect::None},
      {雷, 火, "超载", 1, 100, 无, Effect::Overload},
      {水, 火, "蒸发", 0.5f, 150, 水, Effect::None},
      {草, 火, "燃烧", 1, 100, 燃烧, Effect::Burning},
      {无, 火, "", 0, 100, 火, Effect::None},
      {Umbrane, 火, "", 0, 100, Umbrane, Effect::None},
      {燃烧, 火, "", 0, 100, 燃烧, Effect::None},
      {冰冻, 火, "融化", 2, 200, 无, Effect::None},
      {烈霜, 火, "融化", 2, 200, 无, Effect::None},
      // incoming 冰
      {火, 冰, "融化", 1, 150, 无, Effect::None},
      {冰, 冰, "", 0, 100, 冰, Effect::None},
      {雷, 冰, "超导", 1, 100, 无, Effect::None},
      {水, 冰, "冻结", 1, 100, 冰冻, Effect::Freeze},
      {草, 冰, "", 0, 100, 草, Effect::None},
      {无, 冰, "", 0, 100, 冰, Effect::None},
      {Umbrane, 冰, "", 0, 100, Umbrane, Effect::None},
      {燃烧, 冰, "融化", 1, 150, 无, Effect::None},
      {冰冻, 冰, "", 0, 100, 冰冻, Effect::None},
      {烈霜, 冰, "", 0, 100, 烈霜, Effect::None},
      // incoming 雷
      {火, 雷, "超载", 1, 100, 无, Effect::Overload},
      {冰, 雷, "超导", 1, 100, 无, Effect::None},
      {雷, 雷, "", 0, 100, 雷, Effect::None},
      {水, 雷, "感电", 1, 100, 无, Effect::Electro},
      {草, 雷, "激化", 1, 100, 无, Effect::None},
      {无, 雷, "", 0, 100, 雷, Effect::None},
      {Umbrane, 雷, "", 0, 100, Umbrane, Effect::None},
      {燃烧, 雷, "超载", 1, 100, 无, Effect::Overload},
      {冰冻, 雷, "超导", 1, 100, 无, Effect::None},
      {烈霜, 雷, "超导", 1, 100, 无, Effect::None},
      // incoming 水
      {火, 水, "蒸发", 2, 200, 无, Effect::None},
      {冰, 水, "冻结", 1, 100, 冰冻, Effect::Freeze},
      {雷, 水, "感电", 1, 100, 无, Effect::Electro},
      {水, 水, "", 0, 100, 水, Effect::None},
      {草, 水, "蔓生", 1, 100, 无, Effect::None},
      {无, 水, "", 0, 100, 水, Effect::None},
      {Umbrane, 水, "", 0, 100, Umbrane, Effect::None},
      {燃烧, 水, "蒸发", 2, 200, 无, Effect::None},
      {冰冻, 水, "", 0, 100, 冰冻, Effect::None},  // frozen solid: water does nothing more
      {烈霜, 水, "冻结", 1, 100, 冰冻, Effect::Freeze},
      // incoming 风: swirls any aura but a raw grass one
      {火, 风, "扩散", 0.5f, 100, 火, Effect::Swirl},
      {冰, 风, "扩散", 0.5f, 100, 冰, Effect::Swirl},
      {雷, 风, "扩散", 0.5f, 100, 雷, Effect::Swirl},
      {水, 风, "扩散", 0.5f, 100, 水, Effect::Swirl},
      {草, 风, "", 0, 100, 草, Effect::None},
      {无, 风, "", 0, 100, 无, Effect::None},
      {Umbrane, 风, "扩散", 0.5f, 100, Umbrane, Effect::Swirl},
      {燃烧, 风, "扩散", 0.5f, 100, 燃烧, Effect::Swirl},
      {冰冻, 风, "扩散", 0.5f, 100, 冰冻, Effect::Swirl},
      {烈霜, 风, "扩散", 0.5f, 100, 烈霜, Effect::Swirl},
      // incoming 岩: crystallizes any aura but a raw grass one
      {火, 岩, "结晶", 1, 100, 无, Effect::None},
      {冰, 岩, "结晶", 1, 100, 无, Effect::None},
      {雷, 岩, "结晶", 1, 100, 无, Effect::None},
      {水, 岩, "结晶", 1, 100, 无, Effect::None},
      {草, 岩, "", 0, 100, 草, Effect::None},
      {无, 岩, "", 0, 100, 无, Effect::None},
      {Umbrane, 岩, "结晶", 1, 100, 无, Effect::None},
      {燃烧, 岩, "结晶", 1, 100, 无, Effect::None},
      {冰冻, 岩, "结晶", 1, 100, 无, Effect::None},
      {烈霜, 岩, "结晶", 1, 100, 无, Effect::None},
      // incoming 草
      {火, 草, "燃烧", 1, 100, 燃烧, Effect::Burning},
      {冰, 草, "", 0, 100, 冰, Effect::None},
      {雷, 草, "激化", 1, 100, 无, Effect::None},
      {水, 草, "蔓生", 3, 100, 无, Effect::None},
      {草, 草, "", 0, 100, 草, Effect::None},
      {无, 草, "", 0, 100, 草, Effect::None},
      {Umbrane, 草, "", 0, 100, Umbrane, Effect::None},
      {燃烧, 草, "燃烧", 1, 100, 燃烧, Effect::Burning},
      {冰冻, 草, "", 0, 100, 冰冻, Effect::None},
      {烈霜, 草, "", 0, 100, 烈霜, Effect::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::EnumNames<E>::Table().NameOf(static_cast<int>(c.incoming))->c_str()) + " on " +
                 *engine::EnumNames<E>::Table().NameOf(static_cast<int>(c.aura)));
    Restore();
    target->Elist = {c.aura, E::无};
    target->Ecd1 = c.aura == E::无 ? 0 : 10;
    Hit(c.incoming);

    EXPECT_EQ(target->newreaction.Reaction(), c.word);
    EXPECT_FLOAT_EQ(target->newreaction.E1(), c.e1);
    EXPECT_FLOAT_EQ(1000 - target->health, c.damage);
    EXPECT_EQ(target->Elist[0], c.slot0);
    const std::vector<std::string> shown = ShownWords();
    if (*c.word) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(c.word)), shown.end()) << "the word shows";
    }

    if (c.effect == Effect::Burning) {
      EXPECT_FLOAT_EQ(target->Ecd1, 3) << "burning lasts 3 s";
    }
    EXPECT_EQ(!target->walkable && !target->attackable && !target->ai, c.effect == Effect::Freeze) << "freeze";
    if (c.effect == Effect::Freeze) {
      EXPECT_FLOAT_EQ(target->Ecd1, 6) << "a freeze lasts 6 s";
    }
    EXPECT_EQ(target->g感电次数 == 3, c.effect == Effect::Electro) << "electro-charged";
    const auto swirls = Copies("ReactionSwirl");
    ASSERT_EQ(swirls.size(), c.effect == Effect::Swirl ? 1u : 0u) << "a swirl blast";
    if (!swirls.empty()) {
      const BulletCode* blast = swirls[0]->GetComponent<BulletCode>();
      EXPECT_FLOAT_EQ(blast->damage, 60);
      EXPECT_EQ(blast->enemytag, "enemy") << "it hurts the swirling body's own side";
      EXPECT_EQ(blast->owner.Get(), target->gameObject());
      EXPECT_EQ(blast->data.selfelement, Mainbehavier::elementtransform(c.aura)) << "it spreads the aura it met";
      EXPECT_FALSE(blast->data.selfElementattach);
      EXPECT_EQ(swirls[0]->GetComponent<engine::SpriteRenderer>()->color,
                Mainbehavier::getcolorcode(Mainbehavier::elementtransform(c.aura)));
    }
    const auto overloads = Copies("ReactionOverload");
    ASSERT_EQ(overloads.size(), c.effect == Effect::Overload ? 1u : 0u) << "an overload blast";
    if (!overloads.empty()) {
      EXPECT_FLOAT_EQ(overloads[0]->GetComponent<BulletCode>()->damage, 220);
      EXPECT_FLOAT_EQ(Globle::globles, 0.3f) << "and the shared cooldown starts";
    }
  }
}

}  // namespace

namespace {

// Burning after a fresh grass aura meets fire: 10 fire damage every 0.1 s of physics time for 3 s,
// numbers and all, and nothing once the burning aura is gone.
TEST_F(Auras, BurningTicksTenEveryTenthOfAPhysicsSecondForThreeSeconds) {
  Hit(E::草, 0);
  Hit(E::火, 0);
  ASSERT_EQ(target->Elist[0], E::燃烧);
  std::vector<int> tickSteps;
  for (int step = 1; step <= 200; ++step) {
    const float before = target->health;
    target->FixedUpdate();
    if (target->health < before) {
      EXPECT_FLOAT_EQ(before - target->health, 10);
      tickSteps.push_back(step);
    }
  }
  ASSERT_GE(tickSteps.size(), 29u);
  EXPECT_LE(tickSteps.size(), 30u);
  for (size_t i = 1; i < tickSteps.size(); ++i) EXPECT_EQ(tickSteps[i] - tickSteps[i - 1], 5) << "every 0.1 s";
  EXPECT_LE(tickSteps.back(), 150) << "over when the 3 s aura runs out";
  EXPECT_EQ(target->Elist[0], E::无);
}

// The body and its two nearest neighbours of the same side take each tick; a lone body takes all
// three itself, 1 s apart on physics time, the first on the next step.
TEST_F(Auras, ElectroChargedTicksThreeTimesOnTheBodyAndItsNearestNeighbours) {
  Mainbehavier* near1 = MakeBody("Near1", {2, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Mainbehavier* near2 = MakeBody("Near2", {4, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Mainbehavier* third = MakeBody("Third", {5, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Mainbehavier* far = MakeBody("Far", {8, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Wake({near1, near2, third, far});
  Hit(E::水, 0);
  Hit(E::雷, 0);
  ASSERT_FLOAT_EQ(target->g感电次数, 3);
  std::vector<int> tickSteps;
  for (int step = 1; step <= 150; ++step) {
    const float before = target->health;
    target->FixedUpdate();
    if (target->health < before) tickSteps.push_back(step);
  }
  ASSERT_EQ(tickSteps.size(), 3u);
  EXPECT_EQ(tickSteps[0], 1) << "the first tick on the next physics step";
  EXPECT_NEAR(tickSteps[1] - tickSteps[0], 50, 2) << "then one a second";
  EXPECT_NEAR(tickSteps[2] - tickSteps[1], 50, 2);
  EXPECT_FLOAT_EQ(target->health, 1000 - 90);
  EXPECT_FLOAT_EQ(near1->health, 1000 - 90);
  EXPECT_FLOAT_EQ(near2->health, 1000 - 90);
  EXPECT_FLOAT_EQ(third->health, 1000) << "only three bodies per tick";
  EXPECT_FLOAT_EQ(far->health, 1000) << "beyond 7.2 units";
  EXPECT_FLOAT_EQ(target->g感电次数, 0);
}

TEST_F(Auras, FreezeClosesTheGatesForTheFrozenAuraAndMeltingEndsIt) {
  struct Case {
    const char* name;
    bool immuneToIce;
  };
  for (const Case c : {Case{"a plain body", false}, Case{"a body immune to ice", true}}) {
    SCOPED_TRACE(c.name);
    Restore();
    target->ImmuneElement.clear();
    if (c.immuneToIce) target->ImmuneElement.push_back(E::冰);
    Hit(E::水, 0);
    Hit(E::冰, 0);
    EXPECT_EQ(target->newreaction.Reaction(), "冻结");
    if (c.immuneToIce) {
      EXPECT_TRUE(target->walkable && target->ai && target->attackable) << "immune to ice: the word, no freeze";
      EXPECT_EQ(target->Elist[0], E::无) << "the aura time is eaten all the same";
      continue;
    }
    EXPECT_EQ(target->Elist[0], E::冰冻);
    target->FixedUpdate();
    EXPECT_TRUE(target->isfrozen);
    EXPECT_FALSE(target->walkable || target->jumpable || target->turnaroundable || target->abilityable ||
                 target->ai || target->attackable);
    Hit(E::水, 0);
    EXPECT_EQ(target->Elist[0], E::冰冻) << "water on frozen ice does nothing";
    Hit(E::火);
    EXPECT_EQ(target->newreaction.Reaction(), "融化");
    EXPECT_FLOAT_EQ(1000 - target->health, 200);
    EXPECT_TRUE(target->isfrozen) << "the freeze ends at the next physics step";
    target->FixedUpdate();
    EXPECT_FALSE(target->isfrozen);
    EXPECT_TRUE(target->walkable && target->jumpable && target->turnaroundable && target->abilityable &&
                target->ai && target->attackable);
  }
}

TEST_F(Auras, AFreezeEndsWhenItsSixSecondsRunOut) {
  Hit(E::水, 0);
  Hit(E::冰, 0);
  int frozenSteps = 0;
  for (int step = 0; step < 400 && (step == 0 || target->isfrozen); ++step) {
    target->FixedUpdate();
    if (target->isfrozen) ++frozenSteps;
  }
  EXPECT_NEAR(frozenSteps, 300, 1) << "6 s of physics steps";
  EXPECT_TRUE(target->walkable);
}

// The "免疫" text and the reaction words are half the size of a damage number, and a pooled text
// used for a word comes back at full size for the next number.
TEST_F(Auras, WordsShowAtHalfSizeAndTheirPooledTextsComeBackFullSize) {
  auto scaleOf = [&](const std::string& text) {
    for (auto* t : ShownTexts())
      if (t->text == text) return t->transform()->localScale().x;
    return -1.0f;
  };
  Hit(E::水, 0);
  Hit(E::火, 10);
  EXPECT_FLOAT_EQ(scaleOf("蒸发"), 0.5f);
  EXPECT_FLOAT_EQ(scaleOf("15"), 1.0f);
  target->ImmuneElement = {E::水};
  Hit(E::水, 10);  // the water aura is still there: no reaction, only the immunity
  EXPECT_FLOAT_EQ(scaleOf("免疫"), 0.5f);
  Frames(90);  // every text has gone back to the pool
  ASSERT_TRUE(ShownTexts().empty());
  target->ImmuneElement.clear();
  for (int i = 0; i < 4; ++i) Hit(E::无, 7);  // uses every pooled text, the words' ones included
  for (auto* t : ShownTexts()) EXPECT_NEAR(t->transform()->localScale().x, 1.0f, 0.2f) << t->text;
}

TEST_F(Auras, TheLogNamesEachAuraAndEachReactionWithItsTwoElements) {
  engine::GameEvents::ClearRecent();
  Hit(E::水, 0);
  Hit(E::火, 0);
  Hit(E::草, 0);  // on water: 蔓生 with 3 units eats the aura
  std::vector<nlohmann::json> seen;
  for (const auto& e : engine::GameEvents::Recent())
    if (e["event"] == "aura" || e["event"] == "reaction") seen.push_back(e);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0]["event"], "aura");
  EXPECT_EQ(seen[0]["target"], "Target");
  EXPECT_EQ(seen[0]["element"], "水");
  EXPECT_EQ(seen[1]["event"], "reaction");
  EXPECT_EQ(seen[1]["word"], "蒸发");
  EXPECT_EQ(seen[1]["aura"], "水");
  EXPECT_EQ(seen[1]["element"], "火");
  EXPECT_EQ(seen[1]["target"], "Target");
  EXPECT_EQ(seen[2]["word"], "蔓生");
  EXPECT_EQ(seen[2]["element"], "草");
}

TEST(ElementIndexTables, SetelementAndGetelementMapTheKitsIndices) {
  const E set[] = {E::无, E::火, E::水, E::烈霜, E::雷, E::风, E::岩, E::草, E::冰, E::Umbrane};
  const E get[] = {E::无, E::火, E::水, E::冰, E::雷, E::风, E::岩, E::草, E::无};
  Mainbehavier body;
  for (int i = 0; i < 10; ++i) {
    body.currentElement = E::无;
    body.weaponenchant = false;
    body.setelement(i);
    EXPECT_EQ(body.currentElement, set[i]) << i;
    EXPECT_TRUE(body.weaponenchant);
  }
  body.setelement(12);
  EXPECT_EQ(body.currentElement, E::Umbrane) << "an index outside the table keeps the element";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Mainbehavier::getelement(i), get[i]) << i;
  EXPECT_EQ(Mainbehavier::getelement(-1), E::无);
}

}  // namespace

namespace {

// A body's attack effects, a sprite and a particle system sharing one material with another body's,
// take the colour of its attack element; the other body's stay as they were.
TEST_F(Auras, AttackEffectsTakeTheAttackElementsColourOnTheirOwnMaterials) {
  auto shared = std::make_shared<engine::Material>(nullptr);
  auto effects = [&](const std::string& owner) {
    std::vector<engine::Ref<engine::GameObject>> out;
    engine::GameObject* blade = scene->CreateObject(owner + "Blade");
    blade->AddComponent<engine::SpriteRenderer>()->SetSharedMaterial(shared);
    engine::GameObject* sparks = scene->CreateObject(owner + "Sparks");
    sparks->AddComponent<engine::ParticleSystem>()->SetSharedMaterial(shared);
    out.emplace_back(blade);
    out.emplace_back(sparks);
    return out;
  };
  const auto mine = effects("Mine");
  const auto theirs = effects("Theirs");
  Mainbehavier* a = MakeBody("A", {3, 0}, "enemy", [&](Mainbehavier& m) { m.attackanim = mine; });
  Mainbehavier* b = MakeBody("B", {6, 0}, "enemy", [&](Mainbehavier& m) { m.attackanim = theirs; });
  Wake({a, b});
  auto colourOf = [](const engine::Ref<engine::GameObject>& o) {
    engine::Renderer* r = o->GetComponent<engine::SpriteRenderer>();
    if (!r) r = o->GetComponent<engine::ParticleSystem>();
    return r->material()->GetColor("_Color");
  };
  for (const auto& o : mine) EXPECT_EQ(colourOf(o), Rgb(255, 162, 0)) << "no attack element: the blade's own orange";
  a->setelement(4);  // 雷
  for (const auto& o : mine) {
    EXPECT_EQ(colourOf(o), Rgb(188, 102, 255));
    EXPECT_FLOAT_EQ(o->GetComponent<engine::Renderer>()->material()->GetFloat("_ColorChanged"), 1);
  }
  for (const auto& o : theirs) EXPECT_EQ(colourOf(o), Rgb(255, 162, 0)) << "another body's effects are untouched";
  a->setelement(9);
  EXPECT_FLOAT_EQ(mine[0]->GetComponent<engine::SpriteRenderer>()->material()->GetFloat("_ColorValue"), 0.2f);
}

}  // namespace

namespace {

// Overloads share one cooldown: a second within 0.3 s of physics time, on another body, shows its
// word and eats its aura without a blast.
TEST_F(Auras, OnlyTheFirstOverloadWithinTheSharedCooldownBlasts) {
  Mainbehavier* other = MakeBody("Other", {20, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Wake({other});
  Restore();
  Hit(E::火, 0);
  other->gethit(0, 1, 0, E::火, HM::q轻击, 0, true);
  Hit(E::雷, 0);
  other->gethit(0, 1, 0, E::雷, HM::q轻击, 0, true);
  EXPECT_EQ(other->newreaction.Reaction(), "超载");
  EXPECT_EQ(other->Elist[0], E::无) << "the aura is eaten all the same";
  EXPECT_EQ(Copies("ReactionOverload").size(), 1u);
  for (int i = 0; i < 16; ++i) gm->FixedUpdate();  // 0.32 s: the game manager runs the cooldown down
  other->gethit(0, 1, 0, E::火, HM::q轻击, 0, true);
  other->gethit(0, 1, 0, E::雷, HM::q轻击, 0, true);
  EXPECT_EQ(Copies("ReactionOverload").size(), 2u) << "after the cooldown the next one blasts";
}

// The blasts land on the reacting body's side: a swirl hurts its neighbours and gives them the
// aura it spread, but not to the body that swirled, when it is the first one touched.
TEST_F(Auras, ASwirlBlastHurtsTheSideThatSwirledAndSpreadsTheAura) {
  engine::Physics2D::SetGravity({0, 0});
  Mainbehavier* near = MakeBody("Near", {1, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Mainbehavier* foe = MakeBody("Foe", {-1, 0}, "Player", [](Mainbehavier& m) { m.health = 1000; });
  Wake({near, foe});
  Restore();
  Hit(E::水, 0);
  Hit(E::风, 0);
  ASSERT_EQ(Copies("ReactionSwirl").size(), 1u);
  Frames(6);
  EXPECT_FLOAT_EQ(near->health, 1000 - 60);
  EXPECT_EQ(near->Elist[0], E::水) << "the neighbour takes the water it spread";
  EXPECT_FLOAT_EQ(foe->health, 1000) << "the other side is not touched";
  EXPECT_FLOAT_EQ(target->health, 1000 - 60) << "the body that swirled is on its own side too";
  Frames(60);
  EXPECT_TRUE(Copies("ReactionSwirl").empty()) << "the blast ends itself";
}

TEST_F(Auras, EachElectroTickDrawsAnArcToEveryNeighbourItStrikes) {
  Mainbehavier* n1 = MakeBody("N1", {2, 0}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Mainbehavier* n2 = MakeBody("N2", {-3, 1}, "enemy", [](Mainbehavier& m) { m.health = 1000; });
  Wake({n1, n2});
  Restore();
  Hit(E::水, 0);
  Hit(E::雷, 0);
  target->FixedUpdate();  // the first tick
  const auto arcs = Copies("ReactionArc");
  ASSERT_EQ(arcs.size(), 2u) << "one per neighbour, none to itself";
  std::set<engine::GameObject*> targets;
  for (engine::GameObject* a : arcs) {
    const 电磁* link = a->GetComponent<电磁>();
    EXPECT_EQ(link->owner.Get(), target->gameObject());
    targets.insert(link->target.Get());
    EXPECT_FLOAT_EQ(a->transform()->position().x, 0) << "made at the charged body";
  }
  EXPECT_EQ(targets, (std::set<engine::GameObject*>{n1->gameObject(), n2->gameObject()}));
}

}  // namespace
