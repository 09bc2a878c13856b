// The four heroes derived from the mode-driven body, from their content, played with real keys in
// a small arena: what their combos, skills and ultimates land (projectile, damage, element), and
// the mended faults of their moves.
#include <cmath>
#include <string>
#include <vector>

#include "combat/audio/soundmanager.h"
#include "combat/melee/attackarea.h"
#include "combat/projectiles/firebird.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/tornado.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "roster/modebody/aerolin.h"
#include "roster/modebody/ilvane.h"
#include "roster/modebody/leiqi.h"
#include "roster/modebody/newbehaviourscript.h"
#include "roster/modebody/traveler.h"
#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

constexpr float kATK = 20;  // every hero's base attack in content

class ModeHeroTest : public ModeBodyTest {
 protected:
  // The hero at `heroX` facing right, a dummy at `dummyX`, the hero standing.
  template <class T>
  T* Field(const std::string& hero, float heroX = -3, float dummyX = 0) {
    dummy = Dummy("Dummy", dummyX);
    Play({hero}, heroX);
    Frames(40);
    T* body = Body<T>();
    EXPECT_NE(body, nullptr);
    return body;
  }
  static std::vector<json> HitsOn(const std::vector<json>& hits, const std::string& target) {
    std::vector<json> out;
    for (const auto& h : hits)
      if (h["target"] == target) out.push_back(h);
    return out;
  }
  static GameObject* Find(const std::string& name) { return engine::FindObjectByName(name); }
  Enemy* dummy = nullptr;
};

// ------------------------------------------------------------------ Aerolin

// Arrows fly at the nearest opponent and land the body's attack; with nobody in range they fly
// straight along the facing.
TEST_F(ModeHeroTest, AerolinShootsArrowsAtTheNearestOpponent) {
  auto* aerolin = Field<Aerolin>("Aerolin");
  Hold(KeyCode::Mouse0, 40);
  Frames(30);
  const auto hits = HitsBy("AerolinArrow(Clone)");
  ASSERT_GE(hits.size(), 2u);
  for (const auto& h : hits) {
    EXPECT_EQ(h["target"], "Dummy");
    EXPECT_FLOAT_EQ(h["damage"].get<float>(), kATK);
  }

  dummy->transform()->SetPosition({60, kFloorTop, 0});  // out of range
  Frames(40);
  aerolin->StartAttacking();
  auto* arrow = Find("AerolinArrow(Clone)")->GetComponent<射弹移动轨迹>();
  EXPECT_EQ(arrow->tags, "Arrow");
  EXPECT_FLOAT_EQ(arrow->angle, 0) << "straight ahead, facing right";
}

// The charged skill: let go at 0.6 s, the short burst (250 %) drops on the nearest opponent; held,
// it fires by itself at 1.3 s with the full burst (420 %) under the hero, which floats up with no
// gravity until the skill clip is over. The percentages are the bursts' own: the arrow after
// them deals what arrows dealt before.
TEST_F(ModeHeroTest, AerolinsChargedSkillBurstsByItsCharge) {
  struct Case {
    int frames;
    float percent;
    bool floats;
  };
  for (const Case c : {Case{36, 250, false}, Case{150, 420, true}}) {
    SCOPED_TRACE(c.frames);
    TearDown();
    SetUp();
    auto* aerolin = Field<Aerolin>("Aerolin", -1.5f, 0);
    Down(KeyCode::E);
    bool floated = false;
    for (int i = 0; i < c.frames; ++i) {
      Frame();
      floated = floated || (aerolin->rb->gravityScale() == 0 && aerolin->rb->velocity().y > 0);
    }
    Up(KeyCode::E);
    Frames(20);
    const auto hits = HitsOn(HitsBy("AerolinWind(Clone)"), "Dummy");
    ASSERT_FALSE(hits.empty());
    EXPECT_FLOAT_EQ(hits[0]["damage"].get<float>(), kATK * c.percent / 100);
    EXPECT_EQ(hits[0]["element"], "风");
    EXPECT_EQ(floated, c.floats);
    EXPECT_FLOAT_EQ(aerolin->ATKpercent, 100) << "the body's percentage is left alone";
    Frames(60);
    EXPECT_FALSE(aerolin->abilitying) << "gravity is back once the clip is over";
    EXPECT_GT(aerolin->rb->gravityScale(), 0);
  }
}

TEST_F(ModeHeroTest, AerolinsUltimateOpensAWindHoleAtThirtyPercent) {
  auto* aerolin = Field<Aerolin>("Aerolin", -3, 0);
  aerolin->skill();
  GameObject* hole = Find("AerolinWindHole(Clone)");
  ASSERT_NE(hole, nullptr);
  auto* bullet = hole->GetComponent<射弹移动轨迹>();
  EXPECT_EQ(bullet->tags, "风洞");
  EXPECT_FLOAT_EQ(bullet->damage, kATK * 0.3f);
  EXPECT_FLOAT_EQ(aerolin->ATKpercent, 100);
  EXPECT_FLOAT_EQ(hole->transform()->localScale().x, 1);
}

// The charge follows the key bound to Skill: not while the game is paused or a panel holds the
// input, and after a rebinding only the new key starts it.
TEST_F(ModeHeroTest, AerolinsChargeFollowsTheSkillKeyAndIsClosedWhileTheGameIsPaused) {
  auto* aerolin = Field<Aerolin>("Aerolin");
  Manager()->PauseGame();
  Hold(KeyCode::E, 10);
  EXPECT_FALSE(aerolin->isability);
  EXPECT_FLOAT_EQ(aerolin->abilitycooldownnow, 0);
  Manager()->ResumeGame();
  PlayerKeyBindings::SetKey(PlayerKeyBindings::Action::Skill, KeyCode::R);
  Hold(KeyCode::E, 10);
  EXPECT_FALSE(aerolin->isability) << "E is no longer the skill key";
  Down(KeyCode::R);
  Frames(2);
  EXPECT_TRUE(aerolin->isability);
}

// Two spawns of one template share their name; one blow of the combo strikes both.
TEST_F(ModeHeroTest, OneSwingStrikesBothOfTwoSameNamedEnemies) {
  auto* ilvane = Field<Ilvane>("Ilvane", -3, 0);
  Enemy* twin = Dummy("Dummy", 0.3f);
  ASSERT_EQ(twin->gameObject()->name(), dummy->gameObject()->name());
  Frames(2);
  engine::GameEvents::ClearRecent();
  Hold(KeyCode::Mouse0, 2);
  Frames(40);
  ASSERT_NE(ilvane, nullptr);
  const auto hits = HitsBy("Ilvane(Clone)");
  ASSERT_EQ(hits.size(), 2u) << "one hit on each";
  EXPECT_LT(dummy->health, 400);
  EXPECT_LT(twin->health, 400);
}

// A body without light objects shoots from its own place instead of failing.
TEST_F(ModeHeroTest, AnArcherWithoutABowObjectShootsFromItsOwnPlace) {
  auto* aerolin = Field<Aerolin>("Aerolin");
  aerolin->attackanim.clear();
  aerolin->StartAttacking();
  GameObject* arrow = Find("AerolinArrow(Clone)");
  ASSERT_NE(arrow, nullptr);
  EXPECT_NEAR(arrow->transform()->position().x, aerolin->transform()->position().x, 0.5f);
}

// ------------------------------------------------------------------ Ilvane

// In the air the first press throws the stiletto, which flies to the enemy ahead and strikes it
// with lightning; the second press teleports the hero onto it and enchants the blade with 雷 for
// 6 s; then the full cooldown runs.
TEST_F(ModeHeroTest, IlvaneThrowsTheStilettoAndTeleportsOntoIt) {
  auto* ilvane = Field<Ilvane>("Ilvane", -8, 0);
  Tap(KeyCode::W);
  Frames(6);
  Tap(KeyCode::E);
  ASSERT_NE(ilvane->lq.Get(), nullptr) << "thrown";
  EXPECT_EQ(ilvane->abilitycount, 2);
  EXPECT_FLOAT_EQ(ilvane->abilitycooldownnow, 0);
  Frames(12);
  const auto strikes = HitsBy("IlvaneStiletto(Clone)");
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0]["element"], "雷");
  EXPECT_FLOAT_EQ(strikes[0]["damage"].get<float>(), kATK);
  const float stilettoX = ilvane->lq->transform()->position().x;
  Tap(KeyCode::E);
  Frames(12);
  EXPECT_EQ(ilvane->lq.Get(), nullptr) << "the teleport destroys it";
  EXPECT_NEAR(ilvane->transform()->position().x, stilettoX, 0.6f) << "onto the stiletto";
  EXPECT_FLOAT_EQ(ilvane->enchanttime > 0 ? 1 : 0, 1);
  EXPECT_EQ(ilvane->currentElement, Mainbehavier::Element::雷);
  EXPECT_GT(ilvane->abilitycooldownnow, 0.5f) << "the full cooldown";
  Seconds(6.5f);
  EXPECT_EQ(ilvane->currentElement, Mainbehavier::Element::无);
}

// Thrown from a jump at a foe close by, as in the arena: the whole fight inside a scene-wide bounds
// trigger, the foe pressed against a wall. The stiletto strikes the foe it flies to (at its body,
// not at its feet) and the teleport takes Ilvane to that foe, not up the wall.
TEST_F(ModeHeroTest, TheStilettoStrikesTheFoeItIsThrownAtAndTheTeleportGoesThere) {
  struct Case {
    float distance;
    bool wallBehind;
  };
  for (const Case c : {Case{3, true}, Case{5, true}, Case{3, false}, Case{5, false}}) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.wallBehind ? " units, a wall behind the foe" : " units, open floor"));
    TearDown();
    SetUp();
    GameObject* bounds = scene->CreateObject("Bounds");
    bounds->SetLayer(engine::ProjectSettings::Get().NameToLayer("Ignore Raycast"));
    auto* box = bounds->AddComponent<engine::BoxCollider2D>();
    box->SetSize({68, 22});
    box->SetIsTrigger(true);
    constexpr float kFoeX = 0.9f;
    if (c.wallBehind) {
      GameObject* wall = scene->CreateObject("Wall");
      wall->SetLayer(engine::ProjectSettings::Get().NameToLayer("Ground"));
      wall->transform()->SetPosition({kFoeX + 1.3f, kFloorTop + 1.75f, 0});
      wall->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
      wall->AddComponent<engine::BoxCollider2D>()->SetSize({1, 3.5f});
    }
    Dummy("Foe", kFoeX);
    Play({"Ilvane"}, kFoeX - c.distance);
    Frames(40);
    auto* ilvane = Body<Ilvane>();
    ASSERT_NE(ilvane, nullptr);
    Tap(KeyCode::W);
    Frames(6);
    Tap(KeyCode::E);
    ASSERT_NE(ilvane->lq.Get(), nullptr) << "thrown";
    Frames(20);
    const auto strikes = HitsOn(HitsBy("IlvaneStiletto(Clone)"), "Foe");
    ASSERT_EQ(strikes.size(), 1u) << "the stiletto strikes the foe once";
    EXPECT_EQ(strikes[0]["element"], "雷");
    Tap(KeyCode::E);
    Frames(40);
    EXPECT_EQ(ilvane->lq.Get(), nullptr) << "the teleport took place";
    EXPECT_NEAR(ilvane->transform()->position().x, kFoeX, 1.2f) << "Ilvane is at the foe";
    EXPECT_LT(FeetY(ilvane), kFloorTop + 1) << "and on the floor, not up the wall";
  }
}

// On the ground the first cast keeps the skill ready; the second plays the teleport clip with no
// stiletto out (a ground series throws none): the hero stays where it is, and the blade is
// enchanted all the same. While the weapon is enchanted otherwise the element stays at the end.
TEST_F(ModeHeroTest, IlvanesGroundSeriesHasNoStilettoToTeleportTo) {
  auto* ilvane = Field<Ilvane>("Ilvane", -1.5f, 0.5f);
  Hold(KeyCode::E, 2);
  EXPECT_EQ(ilvane->anim->GetInteger("abilitycount"), 1);
  EXPECT_FLOAT_EQ(ilvane->abilitycooldownnow, 0) << "the second step is ready at once";
  Hold(KeyCode::E, 2);
  EXPECT_TRUE(ilvane->walkable == false) << "a second press during the first clip does nothing";
  EXPECT_EQ(ilvane->abilitycount, 2);
  Frames(40);
  const float x = ilvane->transform()->position().x;
  Hold(KeyCode::E, 2);
  EXPECT_EQ(ilvane->anim->GetInteger("abilitycount"), 2);
  Frames(40);
  EXPECT_NEAR(ilvane->transform()->position().x, x, 0.3f) << "no stiletto: no teleport";
  EXPECT_GT(ilvane->enchanttime, 0);
  const auto hits = HitsOn(HitsBy("Ilvane(Clone)"), "Dummy");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.back()["element"], "雷") << "the second step's blow is already enchanted";
  ilvane->weaponenchant = true;
  Seconds(6.5f);
  EXPECT_EQ(ilvane->currentElement, Mainbehavier::Element::雷) << "kept by the weapon's own enchantment";
}

// The stiletto's target: the nearest enemy ahead within 50, not one more than 5 below it; with
// none it flies 20 ahead and waits there, striking only what touches it.
TEST_F(ModeHeroTest, TheStilettoPicksAnEnemyAheadAndNotFarBelow) {
  struct Case {
    const char* name;
    engine::Vec3 enemy;
    float expectX;
  };
  for (const Case c : {Case{"ahead", {8, kFloorTop, 0}, 8}, Case{"behind", {-8, kFloorTop, 0}, 20},
                       Case{"6 below", {6, kFloorTop - 6.5f, 0}, 20}, Case{"too far", {55, kFloorTop, 0}, 20}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GameObject* target = Dummy("Target", 0)->gameObject();
    target->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    target->transform()->SetPosition(c.enemy);
    target->GetComponent<engine::Rigidbody2D>()->SetPosition(c.enemy.xy());
    GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("IlvaneStiletto"));
    o->transform()->SetPosition({0, 0, 0});
    auto* s = o->GetComponent<leiqi>();
    s->direction = {1, 0};
    Frame();
    EXPECT_NEAR(s->target.x, c.expectX, 0.01f);
  }
}

// With nobody ahead the stiletto flies 20 on and waits there, inside the scene's bounds trigger,
// which does not stop it: it strikes the first foe that comes to it.
TEST_F(ModeHeroTest, AWaitingStilettoIsNotStoppedByTheBoundsAndStrikesTheFoeThatComes) {
  GameObject* bounds = scene->CreateObject("Bounds");
  bounds->SetLayer(engine::ProjectSettings::Get().NameToLayer("Ignore Raycast"));
  auto* box = bounds->AddComponent<engine::BoxCollider2D>();
  box->SetSize({68, 22});
  box->SetIsTrigger(true);
  GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("IlvaneStiletto"));
  o->transform()->SetPosition({0, 1, 0});
  auto* s = o->GetComponent<leiqi>();
  s->direction = {1, 0};
  s->setattribute(kATK, "enemy", " ", nullptr);
  Frames(60);
  EXPECT_NEAR(o->transform()->position().x, 20, 0.01f) << "it waits 20 ahead";
  EXPECT_FALSE(s->istouching) << "the bounds trigger does not stop it";

  Dummy("Late", 20);
  Frames(5);
  EXPECT_TRUE(s->istouching);
  const auto strikes = HitsOn(HitsBy("IlvaneStiletto(Clone)"), "Late");
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0]["element"], "雷");
}

// ------------------------------------------------------------------ Traveler

// The held wind sword: blades swirl at the area while the clip plays, its blows are wind hits, the
// hold ends after 2 s of physics time however long the key is held, and the release starts the
// cooldown and knocks back hard.
TEST_F(ModeHeroTest, TravelersWindSwordHoldsAtMostTwoSeconds) {
  auto* traveler = Field<Traveler>("Traveler", -2, 0);
  Down(KeyCode::E);
  Frames(30);
  EXPECT_EQ(traveler->CurrentClipName(), Traveler::kSkillClip);
  EXPECT_NE(Find("TravelerWindBlade(Clone)"), nullptr) << "blades swirl at the sword";
  Seconds(3.5f);  // the hold ends at 2 s; the cooldown (3 s) is not over yet
  Up(KeyCode::E);
  EXPECT_NEAR(traveler->abilityenergy, 0, 0.001f) << "released (the release resets the hold)";
  EXPECT_GT(traveler->abilitycooldownnow, 0.3f) << "the cooldown started at the release";
  const auto hits = HitsOn(HitsBy("Traveler(Clone)"), "Dummy");
  ASSERT_GE(hits.size(), 3u);
  for (const auto& h : hits) EXPECT_EQ(h["element"], "风");
  // About 2 s of hold: the clip raises its blows at two frames of every 4-frame loop at 12 fps.
  EXPECT_LE(hits.size(), 20u);
}

// The element the wind sword takes: the first touched enemy's aura, else the hero's own (reduced
// for the sword, as it is for the body).
TEST_F(ModeHeroTest, TravelersWindSwordTakesAnElement) {
  struct Case {
    const char* name;
    Mainbehavier::Element heroAura, enemyAura, area, body;
  };
  using E = Mainbehavier::Element;
  const std::vector<Case> cases = {
      {"from the enemy", E::无, E::水, E::水, E::水},
      {"from its own burning aura", E::燃烧, E::无, E::火, E::燃烧},
      {"nothing to take", E::无, E::无, E::无, E::无},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto* traveler = Field<Traveler>("Traveler", -2, 0);
    traveler->Elist[0] = c.heroAura;
    dummy->Elist[0] = c.enemyAura;
    dummy->Ecd1 = 10;
    Frames(2);
    traveler->WindSword();
    auto* area = traveler->attackarea[0]->GetComponent<::attackarea>();
    EXPECT_EQ(area->Aelement, c.area);
    EXPECT_EQ(traveler->currentElement, c.body);
    EXPECT_EQ(traveler->touchelement, c.area != E::无);
  }
}

TEST_F(ModeHeroTest, TravelersUltimateReleasesATornado) {
  auto* traveler = Field<Traveler>("Traveler", -3, 0);
  Hold(KeyCode::Q, 3);
  Seconds(1.5f);
  GameObject* t = traveler->tornado2.Get();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetComponent<::tornado>()->direction, 1);
  EXPECT_FLOAT_EQ(t->GetComponent<::tornado>()->damage, kATK);
  Seconds(2);
  EXPECT_FALSE(HitsOn(HitsBy("TravelerTornado(Clone)"), "Dummy").empty());
}

// A body whose first attack area is missing: the wind sword's events and the clip step do nothing.
TEST_F(ModeHeroTest, TheWindSwordWithoutAnAreaDoesNothing) {
  auto* traveler = Field<Traveler>("Traveler");
  traveler->attackarea.clear();
  traveler->WindSword();
  traveler->WindSwordrelease();
  traveler->animcontroller();
  Frames(5);
  EXPECT_TRUE(HitsBy("Traveler(Clone)").empty());
}

// ------------------------------------------------------------------ NewBehaviourScript

// Its combo lands heavy claymore blows; the three-step skill counts 1, 2, 3 and then leaves half
// the cooldown; a step cast in the air leaves the half cooldown at once.
TEST_F(ModeHeroTest, TheClaymoresSkillHasThreeStepsThenAHalfCooldown) {
  auto* nbs = Field<NewBehaviourScript>("NewBehaviourScript", -2.5f, 0);
  Hold(KeyCode::Mouse0, 2);
  Frames(30);
  ASSERT_FALSE(HitsOn(HitsBy("NewBehaviourScript(Clone)"), "Dummy").empty());
  EXPECT_EQ(nbs->selfhitmode, Mainbehavier::hitmode::z重击);

  std::vector<int> steps;
  for (int i = 0; i < 3; ++i) {
    Hold(KeyCode::E, 1);
    steps.push_back(nbs->anim->GetInteger("abilitycount"));
    if (i < 2) {
      EXPECT_FLOAT_EQ(nbs->abilitycooldownnow, 0) << "the next step is ready";
    }
    Frames(40);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_NEAR(nbs->abilitycooldownnow, 0.5f - 40.0f / 60 / nbs->abilitycooldown, 0.02f) << "half the cooldown";
  EXPECT_EQ(nbs->abilitycount, 1);

  Seconds(3);
  ASSERT_LE(nbs->abilitycooldownnow, 0);
  nbs->PlaceCentreAt(nbs->BodyCentre() + engine::Vec3{0, 3, 0});  // knocked up, the skill still open
  Frame();
  ASSERT_FALSE(nbs->OnGroundOrBuilding());
  Hold(KeyCode::E, 1);
  EXPECT_EQ(nbs->anim->GetInteger("abilitycount"), 1);
  EXPECT_FLOAT_EQ(nbs->abilitycooldownnow, 0.5f) << "a first step in the air ends the series";
}

// The ultimate sets the blade on fire for 13 s; its firebird deals 0.6 of the body's attack each
// time, however many are released: the reduced percentage is the firebird's, not the body's.
TEST_F(ModeHeroTest, TheClaymoresFirebirdDoesNotShrinkTheNextOne) {
  auto* nbs = Field<NewBehaviourScript>("NewBehaviourScript", -2.5f, 0);
  Hold(KeyCode::Q, 1);
  Frames(2);
  EXPECT_FLOAT_EQ(nbs->flametime > 12 ? 1 : 0, 1);
  Frames(60);
  EXPECT_EQ(nbs->currentElement, Mainbehavier::Element::火);
  for (火鸟* bird : engine::FindObjectsOfType<火鸟>()) engine::Destroy(bird->gameObject());  // the clip's own
  Frame();
  std::vector<float> damage;
  for (int i = 0; i < 3; ++i) {
    nbs->releasfirebird();
    for (火鸟* bird : engine::FindObjectsOfType<火鸟>()) damage.push_back(bird->damage);
    for (火鸟* bird : engine::FindObjectsOfType<火鸟>()) engine::Destroy(bird->gameObject());
    Frame();
  }
  EXPECT_EQ(damage, (std::vector<float>{kATK * 0.6f, kATK * 0.6f, kATK * 0.6f}));
  EXPECT_FLOAT_EQ(nbs->ATKpercent, 100);
  Seconds(13);
  EXPECT_EQ(nbs->currentElement, Mainbehavier::Element::无) << "the fire is out";
}

// The firebird flies the way the hero faces, strikes the enemy on that side and pushes it onward,
// and is drawn upright, looking where it flies.
TEST_F(ModeHeroTest, TheClaymoresFirebirdFliesTheWayTheHeroFaces) {
  for (const float facing : {1.0f, -1.0f}) {
    SCOPED_TRACE(facing > 0 ? "facing right" : "facing left");
    TearDown();
    SetUp();
    auto* nbs = Field<NewBehaviourScript>("NewBehaviourScript", 0, 5 * facing);
    Dummy("Behind", -5 * facing);
    nbs->direction = facing;
    nbs->FaceDirection();
    ASSERT_EQ(nbs->transform()->localScale().x < 0, facing < 0) << "the hero is mirrored to its facing";
    nbs->releasfirebird();
    auto birds = engine::FindObjectsOfType<火鸟>();
    ASSERT_EQ(birds.size(), 1u);
    engine::Transform* t = birds[0]->transform();
    const float startX = t->position().x;
    const engine::Vec3 origin = t->TransformPoint({0, 0, 0});
    EXPECT_GT((t->TransformPoint({1, 0, 0}) - origin).x * facing, 0) << "it looks the way it flies";
    EXPECT_GT((t->TransformPoint({0, 1, 0}) - origin).y, 0) << "upright";
    Frames(20);
    EXPECT_GT((t->position().x - startX) * facing, 3) << "it flew ahead";
    EXPECT_FLOAT_EQ(birds[0]->data.selfdirection, facing) << "its hits push onward";
    EXPECT_FALSE(HitsOn(HitsBy("NewBehaviourScriptFirebird(Clone)"), "Dummy").empty()) << "the enemy ahead";
    EXPECT_TRUE(HitsOn(HitsBy("NewBehaviourScriptFirebird(Clone)"), "Behind").empty()) << "not the one behind";
  }
}

// The claymore's clips play its own sounds by index through the sound service: the ultimate its
// heavy swing, then the crash of fire with the firebird. An index the list does not have plays nothing.
TEST_F(ModeHeroTest, TheClaymoresClipsPlayItsOwnSoundsByIndex) {
  GameObject* services = scene->CreateObject("Sounds");
  services->AddComponent<SoundManager>();
  auto* nbs = Field<NewBehaviourScript>("NewBehaviourScript", -2.5f, 0);
  ASSERT_EQ(nbs->SoundEffects.size(), 2u);
  const auto ownSounds = [] {
    std::vector<std::string> names;
    for (const auto& e : Events("sound"))
      if (e["source"] == "Sounds") names.push_back(e["name"]);
    return names;
  };
  Hold(KeyCode::Q, 1);
  Frames(60);
  EXPECT_EQ(ownSounds(), (std::vector<std::string>{"swing_heavy", "shockwave"}));
  for (int i : {-1, 2, 99}) nbs->PlaySound(i);
  Frame();
  EXPECT_EQ(ownSounds().size(), 2u);
}

// A hit that lands while the claymore swings is parried when the meter holds 10 (spent, counted as
// avoided); with 9 it is taken and counted; during the plunge it is never parried.
TEST_F(ModeHeroTest, TheClaymoreParriesWhileItSwingsWithTheMeter) {
  struct Case {
    const char* name;
    float meter;
    bool plunge, parried;
  };
  for (const Case c : {Case{"meter 10", 10, false, true}, Case{"meter 9", 9, false, false},
                       Case{"in the plunge", 60, true, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto* nbs = Field<NewBehaviourScript>("NewBehaviourScript", -2.5f, 0);
    PlayerInput::instance->ParryTime = c.meter;
    nbs->attacking = true;
    nbs->fallingattack = c.plunge;
    const float before = nbs->health;
    Attackdata blow;
    blow.setdata(15, 1, 0, -1, false, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无,
                 Mainbehavier::AttackType::Normal);
    blow.Source = dummy;
    nbs->gethit(blow);
    EXPECT_EQ(nbs->health < before, !c.parried);
    EXPECT_EQ(Manager()->avoidhitcount, c.parried ? 1 : 0);
    EXPECT_EQ(Manager()->gethitcount, c.parried ? 0 : 1);
    EXPECT_FLOAT_EQ(PlayerInput::instance->ParryTime, c.parried ? c.meter - 10 : c.meter);
    EXPECT_EQ(dummy->stiffness, c.parried ? 2 : 0);
  }
}

// The plunge: poise full and knockback resistance +10 while it lasts, back to what it was after
// the landing blow.
TEST_F(ModeHeroTest, TheClaymoresPlungeHardensTheHeroUntilItLands) {
  auto* nbs = Field<NewBehaviourScript>("NewBehaviourScript", -6, 0);
  const float resistance = nbs->restriction;
  Tap(KeyCode::W);
  Frames(8);
  Hold(KeyCode::Mouse0, 2);
  EXPECT_TRUE(nbs->fallingattack);
  EXPECT_FLOAT_EQ(nbs->restriction, resistance + 10);
  EXPECT_FLOAT_EQ(nbs->toughness, nbs->toughnessmax);
  Frames(90);
  EXPECT_FALSE(nbs->fallingattack);
  EXPECT_FLOAT_EQ(nbs->restriction, resistance);
}

// The flame's frame index divides by the clip's frame count: a clip too short for one frame (a
// timing clip of 0.01 s at 12 fps) counts as frame 0 instead of dividing by zero.
TEST_F(ModeHeroTest, TheFlameReadsAClipOfNoWholeFrameAsFrameZero) {
  struct Case {
    json clip;
    float time;
    int frame;
  };
  const std::vector<Case> cases = {
      {{{"length", 0.01}, {"frameRate", 12}}, 0.5f, 0},
      {{{"frames", {"newbehaviourscript/ultimate_0", "newbehaviourscript/ultimate_1"}}, {"frameRate", 10}}, 0.6f, 1},
      {{{"frames", {"newbehaviourscript/ultimate_0", "newbehaviourscript/ultimate_1"}}, {"frameRate", 10}}, 1.6f, 1},
  };
  for (const Case& c : cases) {
    auto clip = engine::AnimationClip::FromJson("大招", c.clip, "test");
    EXPECT_EQ(NewBehaviourScript::FrameIndex(clip.get(), c.time), c.frame) << c.clip.dump();
  }
  EXPECT_EQ(NewBehaviourScript::FrameIndex(nullptr, 3), 0);
}

}  // namespace
}  // namespace modebody_test
