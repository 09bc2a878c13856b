// The straight bullet, the homing bullet and the beam on real physics: the swept circle that
// catches what a fast bullet crosses between frames, nearest first within its budget; which name
// each remembers (a body's, or a collider object's); the held-back start; the homing turn that
// slows a sharp turn down; the ends (spent with its effect, the ground, 5 s without it); and the
// beam's delay, re-hits, lifetime and offset from its owner.
#include <gtest/gtest.h>

#include "combat/fx/fxmanager.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/simplebullet.h"
#include "engine/core/time.h"
#include "tests/combat/projectile_fixture.h"

namespace projectile_test {
namespace {

class SimpleBulletTest : public ProjectileRange {
 protected:
  void SetUp() override {
    ProjectileRange::SetUp();
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    fx->Fxlist = {FX2{"发射", engine::AssetRef<engine::Template>("LaunchSpark")}};
  }
  template <class T>
  T* Shoot(engine::Vec2 at, float speed, engine::Vec2 dir, int budget, float radius = 0.2f,
           const std::type_identity_t<std::function<void(T&)>>& templ = {}) {
    T* b = Make<T>("Bullet", at, radius, [&](T& t) {
      t.bulletGround = engine::LayerMask{1 << combat_test::kGroundLayer};
      if (templ) templ(t);
    });
    b->speed = speed;
    b->SetDirection(dir);
    b->hitnum = budget;
    b->setattribute(10, "enemy", "Shooter", shooter->gameObject());
    return b;
  }
  Mainbehavier* Thin(const std::string& name, engine::Vec2 at) {
    Mainbehavier* b = Target(name, at);
    b->GetComponent<engine::BoxCollider2D>()->SetSize({0.2f, 2});
    return b;
  }
  // A creature whose own box is out of reach and whose two hitboxes sit on named children.
  Mainbehavier* TwoHitboxes(engine::Vec2 at) {
    Mainbehavier* b = Target("Twin", {at.x, at.y + 20});
    for (const char* n : {"Head", "Legs"}) {
      engine::GameObject* box = scene->CreateObject(n, b->gameObject());
      box->SetTag("enemy");
      box->transform()->SetLocalPosition({0, -20 + (n[0] == 'H' ? 0.4f : -0.4f), 0});
      box->AddComponent<engine::BoxCollider2D>()->SetSize({0.3f, 0.3f});
    }
    return b;
  }
};

TEST_F(SimpleBulletTest, SweptCircleCatchesThinTargetsBetweenFramesNearestFirst) {
  Mainbehavier* near = Thin("Near", {3, 0});
  Mainbehavier* far = Thin("Far", {3.6f, 0});  // both inside one frame's move of 2 units
  Frames(1);
  NormalBullet* b = Shoot<NormalBullet>({0, 0}, 120, {5, 0}, 1, 0.2f, [](NormalBullet& t) { t.particle_name = "发射"; });
  EXPECT_EQ(b->direction, (engine::Vec2{1, 0})) << "the direction is normalised";
  const engine::Ref<engine::GameObject> o = b->gameObject();
  RunSeconds(0.1f);
  EXPECT_EQ(Hits(near), 1);
  EXPECT_EQ(Hits(far), 0) << "a budget of one goes to the nearest";
  EXPECT_FALSE(o) << "spent on its last hit";
  EXPECT_NE(engine::FindObjectByName("LaunchSpark(Clone)"), nullptr) << "with its end effect";
}

TEST_F(SimpleBulletTest, EachRemembersItsOwnKindOfName) {
  struct Case {
    const char* kind;
    int expected;  // hits on a creature with two differently named hitboxes
  };
  for (const Case& c : {Case{"NormalBullet", 1}, Case{"HomingBullet", 2}, Case{"Laser", 2}}) {
    SCOPED_TRACE(c.kind);
    Mainbehavier* twin = TwoHitboxes({2, 0});
    Frames(1);
    BulletCode* b = nullptr;
    if (c.kind == std::string("NormalBullet")) b = Shoot<NormalBullet>({0, 0}, 20, {1, 0}, 5, 0.6f);
    else if (c.kind == std::string("HomingBullet")) b = Shoot<HomingBullet>({0, 0}, 20, {1, 0}, 5, 0.6f);
    else b = Make<Laser>("Beam", {2, 0}, 1.0f, [](Laser& l) { l.delay = 0; l.hitcd = 100; });
    b->enemytag = "enemy";
    RunSeconds(0.3f);
    EXPECT_EQ(Hits(twin), c.expected);
    engine::Destroy(twin->gameObject());
    if (b->gameObject()) engine::Destroy(b->gameObject());
    Frames(1);
  }
}

TEST_F(SimpleBulletTest, HeldBackBulletDriftsSlowlyWithoutSweeping) {
  // At 600 units a second a held-back bullet still jumps a whole unit a frame, clean over the thin
  // target: only a sweep could catch it.
  struct Case {
    float startClock;
    int hits;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.startClock);
    Mainbehavier* thin = Thin("Thin", {0.5f, 0});
    Frames(1);
    const float tenth = c.startClock < 0 ? 0.1f : 1.0f;
    NormalBullet* b = Shoot<NormalBullet>({-1, 0}, 60 / tenth, {1, 0}, 1, 0.2f,
                                          [&](NormalBullet& t) { t.counttime = c.startClock; });
    const engine::Ref<NormalBullet> held = b;  // a bullet that hits is gone afterwards
    const float x0 = b->transform()->position().x;
    Frames(1);  // it starts and makes its first move
    EXPECT_NEAR(b->transform()->position().x - x0, 1.0f, 1e-3f) << "one unit a frame";
    RunSeconds(0.1f);
    EXPECT_EQ(Hits(thin), c.hits);
    engine::Destroy(thin->gameObject());
    if (held) engine::Destroy(held->gameObject());
    Frames(1);
  }
}

TEST_F(SimpleBulletTest, HomingBulletSlowsThroughASharpTurnAndDropsAGoneTarget) {
  engine::GameObject* mark = scene->CreateObject("Mark");
  mark->transform()->SetPosition({-20, 0, 0});
  HomingBullet* b = Shoot<HomingBullet>({0, 0}, 10, {1, 0}, 1);
  b->SetTarget(mark->transform());
  Frames(1);
  float slowest = 1;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    slowest = std::min(slowest, b->direction.Length());
  }
  EXPECT_LT(slowest, 0.2f) << "a turn about moves the direction through near zero length";
  EXPECT_NEAR(b->direction.x, -1, 1e-3f) << "then it flies at full speed again";

  b->SetTargetPosition(b->transform()->position().xy());
  EXPECT_EQ(b->target.Get(), nullptr) << "a point drops the target";
  EXPECT_NEAR(b->direction.x, -1, 1e-3f) << "its own position leaves the direction as it was";
  b->SetTargetPosition(b->transform()->position().xy() + engine::Vec2{0, 3});
  EXPECT_EQ(b->direction, (engine::Vec2{0, 1}));

  b->SetTarget(mark->transform());
  engine::Destroy(mark);
  Frames(2);
  EXPECT_EQ(b->target.Get(), nullptr);
  EXPECT_EQ(b->direction, (engine::Vec2{0, 1})) << "it flies on in its last direction";
}

TEST_F(SimpleBulletTest, BulletsEndAtTheGroundOrAfterFiveSeconds) {
  Ground({0, -2}, {20, 1});
  auto withBody = [](auto& t) { t.gameObject()->template AddComponent<engine::Rigidbody2D>()->SetGravityScale(0); };
  NormalBullet* down = Shoot<NormalBullet>({0, 0}, 10, {0, -1}, 1, 0.2f, withBody);
  HomingBullet* free = Shoot<HomingBullet>({5, 0}, 10, {0, 1}, 1, 0.2f, [](HomingBullet& t) { t.particle_name = "发射"; });
  const engine::Ref<engine::GameObject> d = down->gameObject(), f = free->gameObject();
  RunSeconds(0.4f);
  EXPECT_FALSE(d) << "ground contact spends it";
  EXPECT_TRUE(f);
  const float born = engine::Time::time() - 0.4f;
  SecondsUntilGone(f, 6);
  EXPECT_NEAR(engine::Time::time() - born, 5, 0.05f);
  EXPECT_EQ(engine::FindObjectByName("LaunchSpark(Clone)"), nullptr) << "its lifetime ends it without the end effect";
}

TEST_F(SimpleBulletTest, BeamHitsAfterItsDelayAgainEachPeriodAndGoesAtItsLifetime) {
  Mainbehavier* inside = Target("Inside", {3, 0});
  engine::GameObject* drone = Target("Drone", {-2, 5}, "Player", Mainbehavier::Team::Player)->gameObject();
  Frames(1);
  Laser* beam = Make<Laser>("Beam", {0, 0}, 0.2f);
  engine::Destroy(beam->GetComponent<engine::Collider2D>());
  auto* box = beam->gameObject()->AddComponent<engine::BoxCollider2D>();
  box->SetSize({8, 0.5f});
  box->SetOffset({4, 0});
  box->SetIsTrigger(true);
  beam->setattribute(10, "enemy", "Drone", drone);
  beam->SetDirection({1, 0});
  const engine::Ref<engine::GameObject> o = beam->gameObject();
  const float born = engine::Time::time();
  std::vector<float> at;
  inside->OnGetHit += [&](Mainbehavier*) { at.push_back(engine::Time::time() - born); };
  Frames(1);
  EXPECT_NEAR(beam->offset.y, -5, 1e-4f) << "taken from the owner when it starts";
  drone->transform()->SetPosition({-2, 8, 0});
  Frames(1);
  EXPECT_NEAR(beam->transform()->position().y, 3, 1e-4f) << "and kept as the owner moves";
  drone->transform()->SetPosition({-2, 5, 0});
  SecondsUntilGone(o, 1);
  ASSERT_GE(at.size(), 2u);
  ASSERT_LE(at.size(), 3u);
  EXPECT_NEAR(at[0], 0.25f, 0.04f) << "harmless for its delay";
  // The list empties whenever 0.15 s have passed since the last emptying (at about 1/6 s and 1/3 s).
  EXPECT_NEAR(at[1], 0.34f, 0.04f) << "again once its hit list is emptied";
  EXPECT_NEAR(engine::Time::time() - born, 0.5f, 0.04f) << "gone at its lifetime";
}

}  // namespace
}  // namespace projectile_test
