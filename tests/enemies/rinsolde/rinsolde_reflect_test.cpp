// Rinsolde's blows send back what flies near it: a hero's bullet, flying sword, arrow or homing
// bullet, once within 10 units when the body raises its attack event, turns round, belongs to the
// boss and strikes the hero's side, its shooter included. What is its own, too far, a meteor, a
// standing area, a beam or a sword that is not flying stays as it was; the clash spark shows once
// for all that were sent back, and not at all when nothing was. A projectile whose shooter is gone,
// or whose new owner falls, flies on and strikes all the same.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/simplebullet.h"
#include "tests/enemies/rinsolde/rinsolde_fixture.h"

namespace {

using Element = Mainbehavier::Element;

enum class Kind { Bullet, Sword, Arrow, Homing, Meteor, Standing, Beam, HeldSword };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Bullet: return "a straight bullet";
    case Kind::Sword: return "a flying sword";
    case Kind::Arrow: return "an arrow";
    case Kind::Homing: return "a homing bullet";
    case Kind::Meteor: return "a falling meteor";
    case Kind::Standing: return "a standing area";
    case Kind::Beam: return "a beam";
    case Kind::HeldSword: return "a sword held before its launch";
  }
  return "";
}

class RinsoldeReflect : public rinsolde_test::Duel {
 protected:
  // A hero's shot at `x`, flying right at the boss (at 0), armed as the hero kits arm theirs.
  BulletCode* Fire(Kind kind, float x, engine::GameObject* owner) {
    const std::string name = owner ? owner->name() : "";
    const auto ground = [](BulletCode& b) { b.bulletGround = engine::LayerMask{1 << combat_test::kGroundLayer}; };
    BulletCode* shot = nullptr;
    switch (kind) {
      case Kind::Bullet:
      case Kind::Homing: {
        SimpleBullet* b = kind == Kind::Bullet ? static_cast<SimpleBullet*>(Make<NormalBullet>("Bullet", {x, 0}, 0.2f, ground))
                                               : Make<HomingBullet>("Bullet", {x, 0}, 0.2f, ground);
        b->speed = 8;
        b->SetDirection({1, 0});
        if (auto* h = dynamic_cast<HomingBullet*>(b)) h->SetTarget(boss->transform());
        shot = b;
        break;
      }
      case Kind::Sword:
      case Kind::HeldSword: {
        飞剑射弹* s = Make<飞剑射弹>("Sword", {x, 0}, 0.2f, ground);
        s->speed = 8;
        s->SetDirection({1, 0});
        if (kind == Kind::HeldSword) s->HoldBeforeLaunch(5);
        shot = s;
        break;
      }
      case Kind::Arrow:
      case Kind::Meteor:
      case Kind::Standing: {
        射弹移动轨迹* p = Make<射弹移动轨迹>("Shot", {x, 0}, 0.2f, ground);
        const char* tags = kind == Kind::Arrow ? "Arrow" : kind == Kind::Meteor ? "大陨石" : "持续攻击";
        p->setstatus(tags, 8, 0, 1, Element::无);
        p->angle = 0;
        shot = p;
        break;
      }
      case Kind::Beam:
        shot = Make<Laser>("Beam", {x, 0}, 0.5f, [](Laser& l) { l.lifetime = 10; });
        break;
    }
    shot->setattribute(10, "enemy", name, owner);
    return shot;
  }
  void SetUpDuel() {
    boss = SpawnBoss(0);
    const int64_t id = boss->maincode->GetInstanceID();
    boss->maincode->OnGetHit += [this, id](Mainbehavier*) { ++hits[id]; };
    archer = Target("Archer", {-8, 0}, "Player", Mainbehavier::Team::Player);
    Frames(1);
  }
  // The body's attack event, as the boss's clips raise it.
  void Blow() { boss->maincode->StartAttacking(); }
  [[nodiscard]] bool SentBack(const BulletCode* shot) const { return shot->owner.Get() == boss->gameObject(); }
  // Frames until `body` has been hit, up to `seconds`.
  bool RunUntilHit(const Mainbehavier* body, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && Hits(body) == 0; ++f) Frames(1);
    return Hits(body) > 0;
  }

  Rinsolde* boss = nullptr;
  Mainbehavier* archer = nullptr;
};

TEST_F(RinsoldeReflect, ABlowSendsBackABulletAFlyingSwordAnArrowAndAHomingBulletAtTheirShooter) {
  for (Kind kind : {Kind::Bullet, Kind::Sword, Kind::Arrow, Kind::Homing}) {
    SCOPED_TRACE(KindName(kind));
    SetUp();
    SetUpDuel();
    BulletCode* shot = Fire(kind, -4, archer->gameObject());
    engine::Ref<engine::GameObject> ref = shot->gameObject();
    Frames(2);
    ASSERT_TRUE(ref) << "still flying";
    MarkLog();
    Blow();
    EXPECT_TRUE(SentBack(shot));
    EXPECT_EQ(shot->enemytag, "Player") << "it strikes the hero's side now";
    EXPECT_LT(shot->direction.x, 0) << "turned round";
    EXPECT_TRUE(shot->Enemyname.empty()) << "it has forgotten whom it hit, the shooter's name included";
    EXPECT_NEAR(std::fabs(shot->transform()->eulerAngles().z), 180, 0.5f) << "and its picture turned round";
    if (kind == Kind::Arrow) {
      auto* p = shot->GetComponent<射弹移动轨迹>();
      EXPECT_FLOAT_EQ(p->angle, 180);
      EXPECT_EQ(p->hitnum, 3) << "three hits left";
    }
    if (kind == Kind::Homing) {
      EXPECT_FALSE(shot->GetComponent<HomingBullet>()->target) << "it no longer seeks the boss";
    }
    EXPECT_EQ(Clashes(), 1u);
    bool logged = false;
    for (const auto& e : engine::GameEvents::Recent())
      logged = logged || (e["event"] == "reflect" && e["from"] == "Archer" && e["boss"] == "Rinsolde");
    EXPECT_TRUE(logged) << "the log names what was sent back and whose it was";
    const int bossHits = Hits(boss->maincode.Get());
    EXPECT_TRUE(RunUntilHit(archer, 2)) << "it strikes its own shooter";
    EXPECT_EQ(Hits(boss->maincode.Get()), bossHits) << "and never the boss";
  }
}

TEST_F(RinsoldeReflect, WhatIsItsOwnTooFarAMeteorAStandingAreaABeamOrNotFlyingStaysAsItWas) {
  struct Case {
    const char* what;
    Kind kind;
    float x;
    bool ownedByBoss;
  };
  const Case cases[] = {{"its own bullet", Kind::Bullet, -4, true},
                        {"a bullet 11 away", Kind::Bullet, -11, false},
                        {"a falling meteor", Kind::Meteor, -4, false},
                        {"a standing area", Kind::Standing, -4, false},
                        {"a beam", Kind::Beam, -4, false},
                        {"a sword held before its launch", Kind::HeldSword, -4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetUpDuel();
    BulletCode* shot = Fire(c.kind, c.x, c.ownedByBoss ? boss->gameObject() : archer->gameObject());
    const engine::Vec2 direction = shot->direction;
    Frames(1);
    Blow();
    EXPECT_EQ(shot->owner.Get(), c.ownedByBoss ? boss->gameObject() : archer->gameObject());
    EXPECT_EQ(shot->enemytag, "enemy");
    EXPECT_EQ(shot->direction, direction);
    EXPECT_EQ(Clashes(), 0u) << "nothing sent back, no spark";
  }
}

TEST_F(RinsoldeReflect, OneSparkForSeveralAndNoneWithNothingNear) {
  SetUpDuel();
  Blow();
  EXPECT_EQ(Clashes(), 0u) << "a blow with nothing flying near";
  BulletCode* a = Fire(Kind::Bullet, -4, archer->gameObject());
  BulletCode* b = Fire(Kind::Arrow, -6, archer->gameObject());
  BulletCode* c = Fire(Kind::Sword, 5, archer->gameObject());  // from behind
  Frames(1);
  Blow();
  EXPECT_TRUE(SentBack(a) && SentBack(b) && SentBack(c));
  EXPECT_EQ(Clashes(), 1u);
}

// The shooter may be gone when the blow comes (a fallen hero, a spent launcher), and the boss may
// fall while what it sent back is still flying: neither stops the projectile.
TEST_F(RinsoldeReflect, AProjectileWhoseShooterIsGoneOrWhoseNewOwnerFellFliesOnAndStrikes) {
  struct Case {
    const char* what;
    bool shooterGone;
    bool bossGone;
  };
  const Case cases[] = {{"the shooter gone before the blow", true, false},
                        {"the boss gone after the blow", false, true},
                        {"both", true, true}};
  for (Kind kind : {Kind::Bullet, Kind::Sword, Kind::Arrow}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + c.what);
      SetUp();
      SetUpDuel();
      Mainbehavier* squire = Target("Squire", {-6, 0}, "Player", Mainbehavier::Team::Player);
      BulletCode* shot = Fire(kind, -4, archer->gameObject());
      engine::Ref<engine::GameObject> ref = shot->gameObject();
      if (c.shooterGone) {
        engine::Destroy(archer->gameObject());
        archer = nullptr;
      }
      Frames(1);
      ASSERT_TRUE(ref);
      Blow();
      EXPECT_TRUE(SentBack(shot));
      if (c.bossGone) {
        engine::Destroy(boss->gameObject());
        Frames(1);
        EXPECT_FALSE(shot->owner) << "its owner reads as gone";
      }
      EXPECT_TRUE(RunUntilHit(squire, 2)) << "it strikes the hero's side";
    }
  }
}

}  // namespace
