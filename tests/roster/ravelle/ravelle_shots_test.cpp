// Ravelle启行's shots and what the kit leaves behind: the shot-sound gate on scaled game time, the
// shots' arming, the drones' shots told apart from the hero's, and the hit handler taken off the
// body when the kit goes.
#include "combat/body/attackdata.h"
#include "combat/projectiles/simplebullet.h"
#include "engine/core/time.h"
#include "tests/roster/ravelle/ravelle_fixture.h"

namespace ravelle_test {
namespace {

class RavelleShots : public RavelleTest {
 protected:
  // Every sound the kit plays is counted (the recent list alone keeps only the latest events).
  static int Sounds() {
    const auto& counts = engine::GameEvents::Counts();
    const auto it = counts.find("ravelle_sound");
    return it == counts.end() ? 0 : static_cast<int>(it->second);
  }
};

// Two shots `framesApart` frames apart at time scale `scale`: how many shot sounds they play.
struct GateCase {
  const char* what;
  float scale;
  int framesApart;
  int sounds;
};

class RavelleSoundGate : public RavelleShots, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RavelleSoundGate, ShotsWithinFourHundredthsOfGameTimePlayOneSound) {
  const GateCase c = GetParam();
  Begin(0);
  Seconds(3);  // the entry's drone volleys are over
  engine::Time::SetTimeScale(c.scale);
  Frame();
  const int before = Sounds();
  kit->ShootBullet({1, 0}, {1, 1.5f}, 1);
  Frames(c.framesApart);
  kit->ShootBullet({1, 0}, {1, 1.5f}, 1);
  EXPECT_EQ(Sounds() - before, c.sounds) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Clock, RavelleSoundGate,
    ::testing::Values(GateCase{"one frame", 1, 0, 1}, GateCase{"three frames, 0.05 s", 1, 3, 2},
                      GateCase{"two frames, 0.033 s", 1, 2, 1},
                      GateCase{"ten frames in slow motion, 0.017 s of game time", 0.1f, 10, 1},
                      GateCase{"thirty frames in slow motion, 0.05 s of game time", 0.1f, 30, 2}));

// The gate only holds back a shot that comes just after the last sound: a clock that reads earlier
// (the physics step's clock trails the frame's) must not silence the shot.
TEST_F(RavelleShots, AShotOnAClockBehindTheLastSoundStillPlaysIt) {
  Begin(0);
  Seconds(3);
  kit->lastShotSoundTime = engine::Time::time() + 0.02f;
  const int before = Sounds();
  kit->ShootBullet({1, 0}, {1, 1.5f}, 1);
  EXPECT_EQ(Sounds() - before, 1);
}

TEST_F(RavelleShots, ShotsAreArmedWithTheAttackAndFireAndTheDronesShotsAreNamedApart) {
  Begin(0);
  body->ATK = 40;
  GameObject* shot = kit->ShootBullet({1, 0}, {1, 1.5f}, 0.5f);
  ASSERT_NE(shot, nullptr);
  auto* b = shot->GetComponent<NormalBullet>();
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->speed, 50);
  EXPECT_EQ(b->data.selfelement, Mainbehavier::Element::火);
  EXPECT_FLOAT_EQ(b->data.selfdamage, 20);
  EXPECT_EQ(shot->name(), "RavelleBullet(Clone)");
  const int droneShots = Objects("RavelleBullet(Drone)");
  kit->ShootDroneBullet({1, 0}, {2, 3}, 0.2f);
  EXPECT_EQ(Objects("RavelleBullet(Drone)"), droneShots + 1);
  GameObject* missile = kit->ShootHomingBullet({0, 1.5f}, 0);
  ASSERT_NE(missile, nullptr);
  EXPECT_FLOAT_EQ(missile->GetComponent<HomingBullet>()->speed, 70);
}

TEST_F(RavelleShots, DestroyingTheKitTakesItsHitHandlerOffTheBody) {
  Begin(0);
  const size_t handlers = body->OnHit.Count();
  engine::Destroy(kit);
  Frame();
  EXPECT_EQ(body->OnHit.Count(), handlers - 1);
  Attackdata a;
  a.selfdamage = 50;
  body->OnHit.Raise(a);  // the body lives on and raises its event into nothing
  Frame();
}

}  // namespace
}  // namespace ravelle_test
