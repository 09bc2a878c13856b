// The physics projectile by kind, on real physics: one row per kind string for its flight, what
// ground contact does to it and how long it lives in the open; then the rules around the flight —
// the first hit ends it with the budget capping that sweep, a hit and a landing in one step, walls
// crossed with throughwall, homing, a sent-back projectile, the standing area's re-hits, the arrow
// rain, the meteor's pulses cut short by its lifetime, and the wind vortex.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/fx/fxmanager.h"
#include "engine/core/time.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/windhole.h"
#include "engine/anim/animator.h"
#include "engine/render/trail_renderer.h"
#include "heroes/kit/controlable.h"
#include "tests/combat/projectile_fixture.h"

namespace projectile_test {
namespace {

using Element = Mainbehavier::Element;

class PhysicsProjectileTest : public ProjectileRange {
 protected:
  // A projectile of `kind` armed and aimed as the heroes' kits do it.
  template <class T = 射弹移动轨迹>
  T* Fire(const std::string& kind, engine::Vec2 at, float angle, float speed,
          const std::type_identity_t<std::function<void(T&)>>& templ = {},
          float radius = 0.3f) {
    T* p = Make<T>("Shot", at, radius, templ);
    p->setattribute(10, "enemy", "Shooter", shooter->gameObject());
    p->setstatus(kind, speed, 0, std::cos(angle * engine::kDeg2Rad) < 0 ? -1.0f : 1.0f, Element::无);
    p->angle = angle;
    return p;
  }
  static engine::Vec2 Velocity(const 射弹移动轨迹* p) { return p->rb->velocity(); }
};

// ---------------------------------------------------------------- the kind table

enum class GroundEnd { Destroyed, LeftLying, Pulses, Unmoved };

TEST_F(PhysicsProjectileTest, EveryKindFliesEndsAtTheGroundAndLivesAsItsKindSays) {
  struct Row {
    const char* kind;
    float speed;
    bool fliesAtOnce;    // the velocity is speed along the angle after the first steps
    float lifetime;      // seconds in the open (0: it never ends by itself)
    GroundEnd atGround;  // what landing on the ground does
  };
  const Row rows[] = {
      {"Arrow", 12, true, 5, GroundEnd::Destroyed},
      {"MagicBullet", 12, true, 5, GroundEnd::Destroyed},
      {"持续攻击", 12, false, 0, GroundEnd::Unmoved},
      {" ", 12, true, 5, GroundEnd::Destroyed},
      // Held for 15 steps, then speeding up from 69 to 70 in 0.22 s before its 5 s count.
      {"ChargeWindBullet", 69, false, 0.3f + 0.22f + 5, GroundEnd::Destroyed},
      {"大陨石", 12, true, 5, GroundEnd::Pulses},
      {"震地", 12, true, 5, GroundEnd::Destroyed},
      {"windrain", 12, true, 5, GroundEnd::LeftLying},
      {"TK", 12, true, 5, GroundEnd::Destroyed},
      {"风洞", 12, true, 5, GroundEnd::Destroyed},  // 射弹移动轨迹 itself: the common flight
      {"PeloriaArrow", 0, false, 1.5f, GroundEnd::Unmoved},
  };
  Ground({0, -1}, {200, 2});
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("kind \"") + r.kind + "\"");
    // In the open, far above the ground.
    射弹移动轨迹* free = Fire(r.kind, {0, 60}, 30, r.speed);
    const engine::Ref<engine::GameObject> freeObject = free->gameObject();
    Frames(3);
    if (r.fliesAtOnce) {
      EXPECT_NEAR(Velocity(free).x, r.speed * std::cos(30 * engine::kDeg2Rad), 1e-3f);
      EXPECT_NEAR(Velocity(free).y, r.speed * std::sin(30 * engine::kDeg2Rad), 1e-3f);
    } else {
      EXPECT_NEAR(Velocity(free).Length(), 0, 1e-4f) << "it does not fly off at once";
    }
    const float life = SecondsUntilGone(freeObject, 12) + 3 / 60.0f;
    if (r.lifetime > 0) EXPECT_NEAR(life, r.lifetime, 0.08f);
    else EXPECT_GT(life, 12) << "it never ends by itself";
    if (freeObject) engine::Destroy(freeObject.Get());

    // Shot straight down at the ground, 2 units above it.
    if (r.atGround == GroundEnd::Unmoved && r.speed == 0) continue;
    射弹移动轨迹* down = Fire(r.kind, {0, 2}, -90, r.speed);
    const engine::Ref<engine::GameObject> downObject = down->gameObject();
    RunSeconds(r.kind == std::string("ChargeWindBullet") ? 0.8f : 0.5f);
    switch (r.atGround) {
      case GroundEnd::Destroyed:
        EXPECT_FALSE(downObject) << "without an animator the landing destroys it";
        break;
      case GroundEnd::LeftLying:
        ASSERT_TRUE(downObject) << "the wind rain leaves its ending to an animation";
        EXPECT_FALSE(down->isactive);
        EXPECT_FALSE(down->rb->simulated());
        EXPECT_NEAR(SecondsUntilGone(downObject, 6) + 0.5f, 5, 0.1f) << "without one, it goes at its lifetime";
        break;
      case GroundEnd::Pulses:
        ASSERT_TRUE(downObject);
        EXPECT_FALSE(down->rb->simulated()) << "the impact switches the simulation off";
        EXPECT_EQ(down->hitnum, 200);
        EXPECT_NEAR(SecondsUntilGone(downObject, 4), 2 - 0.5f + 0.15f, 0.15f) << "20 pulses 0.1 s apart";
        break;
      case GroundEnd::Unmoved:
        ASSERT_TRUE(downObject);
        EXPECT_TRUE(down->isactive);
        EXPECT_NEAR(down->transform()->position().y, 2, 1e-3f);
        break;
    }
    if (downObject) engine::Destroy(downObject.Get());
    Frames(1);
  }
}

// ---------------------------------------------------------------- around the flight

TEST_F(PhysicsProjectileTest, FirstHitEndsTheFlightAndTheBudgetCapsThatSweep) {
  struct Case {
    const char* kind;
    int templateHits;
    int expectedHits;  // of the three targets standing in reach together
  };
  const Case cases[] = {
      {"Arrow", 0, 2},        // a template budget of 0 becomes 2; its first hit ends it all the same
      {"TK", 1, 1},
      {"MagicBullet", 2, 2},  // strikes until its budget is spent, then goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<Mainbehavier*> row;
    for (int i = 0; i < 3; ++i) row.push_back(Target('T' + std::to_string(i), {1.5f + 1.1f * i, 0}));
    Frames(1);
    射弹移动轨迹* p = Fire(c.kind, {0, 0}, 0, 15, [&](射弹移动轨迹& t) { t.hitnum = c.templateHits; }, 3.5f);
    const engine::Ref<engine::GameObject> o = p->gameObject();
    RunSeconds(0.25f);
    int total = 0;
    for (Mainbehavier* t : row) total += Hits(t);
    EXPECT_EQ(total, c.expectedHits);
    EXPECT_EQ(Hits(row[0]), 1) << "nearest first";
    EXPECT_FALSE(o) << "without an animator the end destroys it";
    for (Mainbehavier* t : row) engine::Destroy(t->gameObject());
    if (o) engine::Destroy(o.Get());
    Frames(1);
  }
}

TEST_F(PhysicsProjectileTest, HitAndLandingInOneStepPlaysTheLandingEffect) {
  auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
  fx->Fxlist = {FX2{"尘土", engine::AssetRef<engine::Template>("Dust")}};
  Ground({0, -1}, {20, 2});
  Mainbehavier* target = Target("OnTheGround", {0.8f, 0.6f});
  Frames(1);
  射弹移动轨迹* p = Fire("TK", {0, 0.3f}, -90, 0, [](射弹移动轨迹& t) { t.groundImpactFxName = "尘土"; }, 0.6f);
  const engine::Ref<engine::GameObject> o = p->gameObject();
  Frames(4);
  EXPECT_EQ(Hits(target), 1);
  EXPECT_FALSE(o);
  EXPECT_NE(engine::FindObjectByName("Dust(Clone)"), nullptr) << "the ground effect plays even though it hit";
}

// The charged wind bullet's warm-up effect (entry 3 of the effect list, the range's and the arena's
// own) stays on the bullet as it speeds away, and goes when the bullet goes.
TEST_F(PhysicsProjectileTest, TheWarmUpEffectFollowsItsChargedBullet) {
  for (const char* warmUp : {"WarmUp", "FXWarmUp"}) {
    SCOPED_TRACE(warmUp);
    TearDown();
    SetUp();
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    const engine::AssetRef<engine::Template> none;
    fx->Fxlist = {FX2{"0", none}, FX2{"1", none}, FX2{"2", none}, FX2{"预热", engine::AssetRef<engine::Template>(warmUp)}};
    射弹移动轨迹* p = Fire("ChargeWindBullet", {0, 0}, 0, 66);
    const engine::Ref<engine::GameObject> bullet = p->gameObject();
    Frames(1);  // Start spawns the effect
    engine::GameObject* effect = engine::FindObjectByName(std::string(warmUp) + "(Clone)");
    ASSERT_NE(effect, nullptr);
    const engine::Ref<engine::GameObject> kept = effect;
    float moved = 0;
    for (int f = 0; f < 30 && kept && bullet; ++f) {
      Frames(1);
      if (!kept) break;
      const engine::Vec3 b = bullet->transform()->position(), e = effect->transform()->position();
      EXPECT_NEAR(e.x, b.x, 1e-4f) << "frame " << f;
      EXPECT_NEAR(e.y, b.y, 1e-4f) << "frame " << f;
      moved = b.x;
    }
    EXPECT_GT(moved, 2) << "the bullet sped away while its effect showed";
    if (kept && bullet) {
      engine::Destroy(bullet.Get());
      Frames(2);
      EXPECT_FALSE(kept) << "the effect goes with its bullet";
    }
  }
}

TEST_F(PhysicsProjectileTest, ThroughWallCrossesWallsWithoutEffectAndEndsOnlyOnAHit) {
  auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
  fx->Fxlist = {FX2{"尘土", engine::AssetRef<engine::Template>("Dust")}};
  Ground({3, 0}, {0.5f, 6});  // a wall in the way
  Mainbehavier* behind = Target("Behind", {8, 0});
  Frames(1);
  射弹移动轨迹* p = Fire("MagicBullet", {0, 0}, 0, 20, [](射弹移动轨迹& t) {
    t.throughwall = true;
    t.groundImpactFxName = "尘土";
    t.hitnum = 1;
  });
  const engine::Ref<engine::GameObject> o = p->gameObject();
  RunSeconds(0.25f);
  EXPECT_TRUE(o) << "still flying past the wall";
  RunSeconds(0.3f);
  EXPECT_EQ(Hits(behind), 1);
  EXPECT_FALSE(o);
  EXPECT_EQ(engine::FindObjectByName("Dust(Clone)"), nullptr);
}

TEST_F(PhysicsProjectileTest, HomingTurnsAtItsRateAndKeepsItsHeadingOnTopOfItsTarget) {
  engine::GameObject* mark = scene->CreateObject("Mark");
  mark->transform()->SetPosition({0, 10, 0});
  射弹移动轨迹* p = Fire("TK", {0, 0}, 0, 10);
  p->SetHomingTarget(mark->transform(), 90);
  RunSeconds(0.5f);  // 25 steps of 1.8 degrees toward the mark straight above
  EXPECT_NEAR(p->angle, 45, 3);
  EXPECT_NEAR(p->rb->velocity().Length(), 10, 1e-3f) << "the turn keeps the speed";
  EXPECT_NEAR(p->transform()->eulerAngles().z, p->angle, 1e-2f) << "the projectile turns with its heading";

  SCOPED_TRACE("a target exactly on the projectile");
  射弹移动轨迹* q = Fire("TK", {20, 0}, 45, 10);
  q->SetHomingTarget(q->transform(), 360);
  RunSeconds(0.2f);
  EXPECT_FLOAT_EQ(q->angle, 45);
  q->SetHomingTarget(mark->transform(), -5);
  EXPECT_EQ(q->homingTurnRate, 0) << "a negative rate is taken as 0";
}

TEST_F(PhysicsProjectileTest, SentBackProjectileFliesBackWithThreeHitsAndAFreshLifetime) {
  Mainbehavier* first = Target("First", {4, 0});
  Frames(1);
  射弹移动轨迹* p = Fire("MagicBullet", {0, 0}, 0, 20, {}, 0.3f);
  const engine::Ref<engine::GameObject> o = p->gameObject();
  RunSeconds(0.4f);
  ASSERT_EQ(Hits(first), 1);
  const float clock = p->counttime;
  ASSERT_GT(clock, 0.3f);
  // The boss sends it back.
  p->Reset();
  p->angle += 180;
  std::vector<Mainbehavier*> back;
  for (int i = 0; i < 4; ++i) back.push_back(Target("Back" + std::to_string(i), {-2.0f - 1.1f * i, 0}));
  RunSeconds(0.1f);
  EXPECT_LT(p->rb->velocity().x, 0) << "its velocity is set anew when its clock is 0 again";
  EXPECT_LT(p->counttime, clock) << "its lifetime starts again";
  RunSeconds(1.0f);
  int total = 0;
  for (Mainbehavier* t : back) total += Hits(t);
  EXPECT_EQ(Hits(first), 2) << "its hit list was emptied: the first target is struck again on the way";
  EXPECT_EQ(total, 2) << "three hits in all after the reset";
  EXPECT_FALSE(o);
}

TEST_F(PhysicsProjectileTest, StandingAreaStrikesAgainEveryAttackcdAndNeverEnds) {
  Mainbehavier* inside = Target("Inside", {0.5f, 0});
  Frames(1);
  射弹移动轨迹* area = Fire("持续攻击", {0, 0}, 0, 0, [](射弹移动轨迹& t) { t.Attackcd = 0.5f; }, 1.5f);
  RunSeconds(2.0f);
  // The list empties on the first step past the period: every 26 steps of 0.02 s.
  EXPECT_EQ(Hits(inside), 4) << "once at first and once per period after";
  EXPECT_EQ(area->hitnum, 10) << "the budget is renewed every step";
  RunSeconds(10);
  EXPECT_TRUE(area->gameObject()->activeSelf());
}

TEST_F(PhysicsProjectileTest, ArrowRainDropsArrowsOverTheNearestOpponentAhead) {
  Controlable* hero = [&] {
    engine::GameObject* o = scene->CreateObject("Hero");
    o->SetActive(false);
    o->SetTag("Player");
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::BoxCollider2D>();
    auto* h = o->AddComponent<Controlable>();
    o->SetActive(true);
    return h;
  }();
  int reports = 0;
  hero->OnHit.Subscribe([&](const Attackdata&) { ++reports; });
  Target("Behind", {-6, 0});
  Mainbehavier* ahead = Target("Ahead", {10, 0});
  Target("FarAhead", {30, 0});
  Ground({0, -1.5f}, {200, 1});
  Frames(1);
  射弹移动轨迹* rain = Fire("PeloriaArrow", {0, 0}, 0, 0,
                            [](射弹移动轨迹& t) { t.clone = {engine::AssetRef<engine::Template>("PeloriaRainArrow")}; });
  rain->owner = hero->gameObject();
  const engine::Ref<engine::GameObject> o = rain->gameObject();
  Frames(2);
  EXPECT_NEAR(rain->transform()->position().x, 10 - 2, 1e-4f) << "2 back from the target";
  EXPECT_NEAR(rain->transform()->position().y, 7, 1e-4f) << "7 above it";
  const float life = SecondsUntilGone(o, 3) + 2 / 60.0f;
  EXPECT_NEAR(life, 1.5f, 0.05f);
  RunSeconds(1);
  EXPECT_GT(Hits(ahead), 3) << "the arrows fall on the target";
  EXPECT_EQ(reports, 0) << "the rain owns its arrows: nothing reaches the hero";
}

// The 5 s lifetime still runs during the impact: a late landing cuts the pulses short.
TEST_F(PhysicsProjectileTest, MeteorLandingLateIsDestroyedInTheMiddleOfItsPulses) {
  Mainbehavier* near = Target("Near", {0, 20});
  near->gameObject()->SetLayer(kEnemyLayer);
  Ground({0, -1}, {40, 2});
  Frames(1);
  // Falls 40 units at 10 per second: it lands about 4 s after its launch.
  射弹移动轨迹* meteor = Fire("大陨石", {0, 40.5f}, -90, 10, {}, 0.5f);
  const engine::Ref<engine::GameObject> o = meteor->gameObject();
  const float life = SecondsUntilGone(o, 8);
  EXPECT_NEAR(life, 5, 0.1f);
  EXPECT_GE(Hits(near), 8);
  EXPECT_LE(Hits(near), 12) << "about half of its 20 pulses";
}

// ---------------------------------------------------------------- the wind vortex

TEST_F(PhysicsProjectileTest, WindVortexSlidesJumpsAndStrikesInPairs) {
  WindHole* v = Fire<WindHole>("风洞", {0, 0}, 0, 1, {}, 2.5f);
  const float born = engine::Time::time();
  v->damage = 10;
  v->CurrentElement = Element::火;
  Frames(1);  // Start
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    xs.push_back(v->transform()->position().x);
    engine::World::Get().Frame(0.02f);
  }
  EXPECT_NEAR(xs[1] - xs[0], 1, 1e-4f);
  EXPECT_NEAR(xs[2] - xs[1], 6.0f / 7, 1e-4f);
  EXPECT_NEAR(xs[3] - xs[2], 36.0f / 49, 1e-4f) << "a seventh less each step";
  RunSeconds(0.3f);
  ASSERT_TRUE(v->active);
  const float stood = v->transform()->position().x;

  // Five opponents around it, the nearest with a water aura; one creature tagged otherwise.
  std::vector<Mainbehavier*> ring;
  for (int i = 0; i < 5; ++i) ring.push_back(Target("R" + std::to_string(i), {stood - 2.2f + 1.1f * i, 1.6f}));
  Mainbehavier* odd = Target("Odd", {stood, -1.5f}, "neutral");
  Frames(1);  // they start (which clears their auras) before the auras are put on
  odd->Elist[0] = Element::冰;
  odd->Ecd1 = 100;
  ring[2]->Elist[0] = Element::水;
  ring[2]->Ecd1 = 100;
  engine::GameEvents::ClearRecent();
  RunSeconds(1.02f);  // two pairs
  EXPECT_EQ(v->Aelement, Element::水) << "taken from the opponent, never from the creature tagged otherwise";
  int damaged = 0, touched = 0;
  for (const auto& e : engine::GameEvents::Recent()) {
    if (e["event"] != "hit") continue;
    EXPECT_EQ(e["attacker"], "Shot");
    (e["damage"].get<float>() > 0 ? damaged : touched) += 1;
  }
  const int pairs = touched / 5;
  EXPECT_GE(pairs, 1);
  EXPECT_EQ(touched, pairs * 5) << "all five take the zero-damage element hit";
  EXPECT_EQ(damaged, pairs * 3) << "the three nearest take the damage hit";
  EXPECT_EQ(Hits(odd), 0);
  SecondsUntilGone(v->gameObject(), 7);
  EXPECT_NEAR(engine::Time::time() - born, 7, 0.05f) << "it goes at 7 s";
}

}  // namespace
}  // namespace projectile_test
