// The projectile base on real physics: the nearest-first sweep with its name memory and hit budget,
// the area sweep on the layer "Enemy", the wind rule and the report to the owning hero, contact
// hits with their one-step direction lag, the facing-target search, and display-only copies.
#include <gtest/gtest.h>

#include "combat/projectiles/bulletcode.h"
#include "heroes/kit/controlable.h"
#include "tests/combat/projectile_fixture.h"

namespace projectile_test {
namespace {

using Element = Mainbehavier::Element;

class BulletCodeTest : public ProjectileRange {
 protected:
  BulletCode* Bullet(float radius, int budget) {
    BulletCode* b = Make<BulletCode>("Bolt", {0, 0}, radius, [budget](BulletCode& p) { p.hitnum = budget; });
    b->setattribute(10, "enemy", "Shooter", shooter->gameObject());
    return b;
  }
  // A collider carrying the tag with no creature body on it or its parent.
  engine::GameObject* Bodiless(const std::string& name, engine::Vec2 at, const std::string& tag, int layer) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    o->SetLayer(layer);
    o->transform()->SetPosition({at.x, at.y, 0});
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
    return o;
  }
};

// Spawns of one template share a name: the projectile tells them apart by identity, and only the
// shooter's own name, given at arming, is kept out by name.
TEST_F(BulletCodeTest, SweepHitsTheNearestWithinItsBudgetAndNeverAnObjectTwice) {
  BulletCode* bolt = Bullet(3, 4);
  Mainbehavier* near = Target("Near", {0.8f, 0});
  Mainbehavier* farther = Target("Farther", {-1.6f, 0});
  Mainbehavier* far = Target("Far", {2.4f, 0});
  Mainbehavier* farthest = Target("Farthest", {-2.8f, 0});
  Mainbehavier* twin = Target("Near", {0, -1.2f});  // same name as the nearest, another spawn
  Mainbehavier* namesake = Target("Shooter", {0, 1.1f});  // bears the shooter's name
  Mainbehavier* friendly = Target("Friend", {-1.2f, 1.4f}, "Player", Mainbehavier::Team::Player);
  Frames(2);  // the circle's contacts exist after a physics step

  EXPECT_TRUE(bolt->attack());
  EXPECT_EQ(Hits(near), 1);
  EXPECT_EQ(Hits(twin), 1) << "a second object of the same name is hit too";
  EXPECT_EQ(Hits(namesake), 0) << "the shooter's name is remembered from the arming";
  EXPECT_EQ(Hits(friendly), 0) << "only the opponent tag counts";
  EXPECT_EQ(Hits(farther), 1);
  EXPECT_EQ(Hits(far), 1);
  EXPECT_EQ(Hits(farthest), 0) << "nearest first within the budget";
  EXPECT_EQ(bolt->hitnum, 0);
  EXPECT_EQ(bolt->Enemyname, (std::vector<std::string>{"Shooter", "Near", "Near", "Farther", "Far"}));
  EXPECT_FALSE(bolt->attack()) << "the budget is spent";

  bolt->hitnum = 5;
  EXPECT_TRUE(bolt->attack()) << "the one left in reach";
  EXPECT_EQ(Hits(farthest), 1);
  EXPECT_EQ(Hits(near), 1) << "what was hit is not hit again";
  EXPECT_FALSE(bolt->attack()) << "everything in reach was hit already";
  bolt->ClearHits();
  EXPECT_TRUE(bolt->attack());
  EXPECT_EQ(Hits(namesake), 1) << "with the list emptied the namesake is fair game";
  EXPECT_EQ(Hits(twin), 2);
}

TEST_F(BulletCodeTest, BudgetGoesToTheNearestFirstEvenWithoutABody) {
  BulletCode* bolt = Bullet(3, 2);
  Bodiless("Crate", {0.5f, 0}, "enemy", kEnemyLayer);
  Mainbehavier* a = Target("A", {1.5f, 0});
  Mainbehavier* b = Target("B", {-2.0f, 0});
  Frames(2);
  EXPECT_TRUE(bolt->attack());
  EXPECT_EQ(Hits(a), 1);
  EXPECT_EQ(Hits(b), 0) << "the bodiless crate used up one of the two hits";
  EXPECT_EQ(bolt->Enemyname.back(), "A");
}

// A fallen body lies in reach while it dissolves: the sweep passes over it, spending nothing on it,
// and its one hit goes to the living target behind.
TEST_F(BulletCodeTest, AFallenBodyInReachCostsNoHitOfTheBudget) {
  BulletCode* bolt = Bullet(3, 1);
  Mainbehavier* fallen = Target("Fallen", {0.5f, 0});
  Mainbehavier* living = Target("Living", {1.5f, 0});
  Frames(2);
  fallen->health = 0;
  Frames(1);
  ASSERT_TRUE(fallen->isdead);
  EXPECT_TRUE(bolt->attack());
  EXPECT_EQ(Hits(fallen), 0);
  EXPECT_EQ(Hits(living), 1);
  EXPECT_EQ(bolt->hitnum, 0);
  EXPECT_EQ(bolt->Enemyname.back(), "Living");
}

TEST_F(BulletCodeTest, AreaSweepTakesTheEnemyLayerWhateverTheTag) {
  BulletCode* blast = Bullet(0.5f, 3);
  Mainbehavier* onLayer = Target("OnLayer", {20, 0});
  onLayer->gameObject()->SetTag("Player");  // another tag, still on the layer "Enemy"
  Mainbehavier* offLayer = Target("OffLayer", {5, 0});
  offLayer->gameObject()->SetLayer(kPlayerLayer);  // the opponent tag, on another layer
  Bodiless("Crate", {3, 0}, "enemy", kEnemyLayer);
  Mainbehavier* inside = Target("Inside", {-25, 10});
  Mainbehavier* outside = Target("Outside", {31, 0});
  Mainbehavier* extra = Target("Extra", {1, 0});
  Frames(1);

  EXPECT_TRUE(blast->AOEattack());
  EXPECT_EQ(Hits(onLayer), 1);
  EXPECT_EQ(Hits(offLayer), 0);
  EXPECT_EQ(Hits(inside), 1);
  EXPECT_EQ(Hits(outside), 0) << "radius 30";
  EXPECT_EQ(Hits(extra), 1);
  EXPECT_EQ(blast->hitnum, 0) << "the bodiless crate is skipped without costing a hit";
  EXPECT_FALSE(blast->AOEattack());
}

TEST_F(BulletCodeTest, WindLandsTwiceAndOnlyAHeroOwnerHearsOfEachHitOnce) {
  struct Case {
    const char* what;
    Element element;
    bool heroOwner;
    int landed, reports;
  };
  const Case cases[] = {
      {"wind, hero owner", Element::风, true, 2, 1},
      {"fire, hero owner", Element::火, true, 1, 1},
      {"wind, enemy owner", Element::风, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* o = scene->CreateObject("Hero");
    o->SetActive(false);
    o->SetTag("Player");
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::BoxCollider2D>();
    Mainbehavier* ownerBody = c.heroOwner ? o->AddComponent<Controlable>() : o->AddComponent<Mainbehavier>();
    o->SetActive(true);
    int onHit = 0, onProjectile = 0;
    BulletCode* bolt = Bullet(1, 10);
    bolt->owner = o;
    bolt->SetElement(c.element);
    Mainbehavier* target = Target("Target", {0.5f, 0});
    if (auto* hero = dynamic_cast<Controlable*>(ownerBody)) {
      hero->OnHit.Subscribe([&](const Attackdata& d) { onHit += d.selfdamage == 10; });
      hero->OnProjectileHit.Subscribe([&](BulletCode* p, Mainbehavier* t) { onProjectile += p == bolt && t == target; });
    }
    bolt->attackTarget(target);
    EXPECT_EQ(Hits(target), c.landed);
    EXPECT_EQ(onHit, c.reports);
    EXPECT_EQ(onProjectile, c.reports);
    bolt->attackTarget(nullptr);  // a missing target is nothing
    EXPECT_EQ(onHit, c.reports);
    engine::Destroy(o);
    engine::Destroy(bolt->gameObject());
    engine::Destroy(target->gameObject());
    Frames(1);
  }
}

TEST_F(BulletCodeTest, ContactHitsPushWithTheRecordTheLastFrameStepLeft) {
  BulletCode* blast = Make<BulletCode>("Blast", {0, 0}, 2, [](BulletCode& p) {
    p.attacking = true;
    p.strength = 5;
    p.direction = {1, 0};
  });
  blast->setattribute(10, "enemy", blast->gameObject());
  Mainbehavier* owner = Target("Owner", {-0.5f, 1});
  blast->owner = owner->gameObject();
  blast->data.selfElementattach = false;
  owner->restriction = 0;
  Frames(3);
  // The owner stands to the left; it was hit with the direction of the frame before: +1.
  EXPECT_EQ(Hits(owner), 1);
  EXPECT_GT(owner->Force, 0) << "pushed the old way";
  EXPECT_FALSE(blast->data.selfElementattach) << "its owner does not switch the aura on";
  EXPECT_EQ(blast->direction.x, -1);

  Mainbehavier* later = Target("Later", {-1, -1});
  later->restriction = 0;
  Frames(3);
  EXPECT_EQ(Hits(later), 1);
  EXPECT_LT(later->Force, 0) << "the record caught up with the new direction";
  EXPECT_TRUE(blast->data.selfElementattach) << "the first other victim switches it on";
  EXPECT_EQ(Hits(owner), 1) << "each name once";
}

TEST_F(BulletCodeTest, DisabledCopyOnlyDisplays) {
  BulletCode* copy = Make<BulletCode>("Copy", {0, 0}, 2, [](BulletCode& p) { p.attacking = true; });
  copy->setattribute(10, "enemy", "Shooter", nullptr);
  copy->SetEnabled(false);
  Mainbehavier* target = Target("Target", {0.5f, 0});
  Frames(5);
  EXPECT_FALSE(copy->attack());
  EXPECT_FALSE(copy->AOEattack());
  EXPECT_EQ(Hits(target), 0) << "neither its contacts nor its sweeps hit";
}

TEST_F(BulletCodeTest, NearestFacingTargetLooksAheadOnly) {
  BulletCode* rain = Bullet(0.5f, 1);
  rain->direction = {1, 0};
  auto* level = scene->CreateObject("Level");      // same x: neither ahead nor behind
  level->transform()->SetPosition({0, 5, 0});
  auto* behind = scene->CreateObject("Behind");
  behind->transform()->SetPosition({-1, 0, 0});
  auto* ahead = scene->CreateObject("Ahead");
  ahead->transform()->SetPosition({6, 0, 0});
  auto* nearer = scene->CreateObject("Nearer");
  nearer->transform()->SetPosition({3, 3, 0});
  auto* tie = scene->CreateObject("Tie");
  tie->transform()->SetPosition({3, -3, 0});
  const std::vector<engine::GameObject*> all{level, behind, ahead, nearer, tie};
  EXPECT_EQ(rain->ReturnNearestFacingTarget(all, 100), nearer) << "ties keep the earlier object";
  EXPECT_EQ(rain->ReturnNearestFacingTarget(all, 4), nullptr) << "none within 4";
  rain->direction = {-1, 0};
  EXPECT_EQ(rain->ReturnNearestFacingTarget(all, 100), behind);
}

}  // namespace
}  // namespace projectile_test
