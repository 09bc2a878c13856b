// Selvaran's single projectiles at their edges: a blade asked to fly nowhere flies right, a sword
// aimed at the hero's own spot stands still, the stab from above keeps its height and speed floors,
// the trail keeps its floors, the damage is the one of the moment of the shot, and the end's finisher
// is one area strike, two with level 6 (the second a factor of its own and no element).
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/render/trail_renderer.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

// The tests find projectiles by the name of their spawned copy. The pointers returned are plain
// ones, good while the projectile lives, so a test that lets time pass asks again before it relies
// on them.
class SelvaranSwords : public SelvaranTest {
 protected:
  template <class T>
  static std::vector<T*> Alive(const char* name) {
    std::vector<T*> out;
    for (T* p : engine::FindObjectsOfType<T>())
      if (p->gameObject()->name() == name) out.push_back(p);
    return out;
  }
};

TEST_F(SelvaranSwords, ABladeAskedToFlyNowhereFliesRightWhateverTheFacing) {
  Begin(0, 0);
  // The hero is turned left first, so that flying right can't be a result of its facing.
  body->FacetoDirection(-1);
  ASSERT_LT(body->direction, 0);
  engine::GameObject* copy = kit->SpawnBladeProjectile({0, 0}, 1, 2, {0, 1}, 1, nullptr);
  ASSERT_NE(copy, nullptr);
  auto* blade = copy->GetComponent<射弹移动轨迹>();
  ASSERT_NE(blade, nullptr);
  EXPECT_FLOAT_EQ(blade->angle, 0);
  EXPECT_FLOAT_EQ(blade->direction.x, 1) << "its horizontal direction is +1";
  EXPECT_FLOAT_EQ(blade->speed, 80);
  EXPECT_EQ(blade->tags, "MagicBullet");
  EXPECT_EQ(blade->groundImpactFxName, "发射");
  EXPECT_NEAR(copy->transform()->position().y, kit->transform()->position().y + 1, 1e-4f);
  const float startX = copy->transform()->position().x;
  Frames(6);
  // At a speed of 80, six frames (0.1 s) make about 8 units; asking for 4 leaves room for a late
  // start.
  EXPECT_GT(copy->transform()->position().x, startX + 4) << "it flies to the right";
}

TEST_F(SelvaranSwords, ASwordAimedAtTheHerosOwnSpotStandsStillUntilItsLifeEnds) {
  Begin(0, 0);
  // The target is the hero's position while the sword starts 1 to the side and 2 up. Aimed from
  // its own start it would get a direction of (-1, -2); aimed from the hero it gets zero.
  kit->ShootSwordAtTarget(kit->transform()->position().xy(), {1, 2}, 0);
  std::vector<飞剑射弹*> swords = Alive<飞剑射弹>("SelvaranSword(Clone)");
  ASSERT_EQ(swords.size(), 1u);
  EXPECT_EQ(swords[0]->direction, engine::Vec2{}) << "no direction: aimed from the hero, not from its offset";
  const engine::Vec3 at = swords[0]->transform()->position();
  Seconds(0.5f);
  // The sword must still be alive here, both to prove its life has not been cut short and because
  // the next line reads through the old pointer. The two waits add up to 1.1 s, just past its life
  // of one second.
  ASSERT_EQ(Alive<飞剑射弹>("SelvaranSword(Clone)").size(), 1u);
  EXPECT_NEAR((swords[0]->transform()->position() - at).Length(), 0, 1e-4f);
  Seconds(0.6f);
  EXPECT_TRUE(Alive<飞剑射弹>("SelvaranSword(Clone)").empty()) << "gone after its second";
}

TEST_F(SelvaranSwords, TheStabFromAboveKeepsItsFloorsAndTheTrailItsOwn) {
  struct Case {
    const char* what;
    float height, speed, trailTime, trailWidth;
    float wantHeight, wantSpeed, wantTime, wantWidth;
  };
  // The second case falls below each floor at once: height and trail width stop at 0, speed and
  // trail time at 0.01.
  for (const Case c : {Case{"as the clips ask", 12, 70, 0.14f, 0.35f, 12, 70, 0.14f, 0.35f},
                       Case{"below every floor", -3, 0.001f, 0.001f, -1, 0, 0.01f, 0.01f, 0}}) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    SetUp();
    Begin(0, 4);
    kit->swordTrailTime = c.trailTime;
    kit->swordTrailWidth = c.trailWidth;
    kit->SpawnSwordAboveTargetAndStab(dummy->transform(), c.height, c.speed);
    std::vector<飞剑射弹*> swords = Alive<飞剑射弹>("SelvaranSword(Clone)");
    ASSERT_EQ(swords.size(), 1u);
    // No frame has run since the spawn, so this is the starting height and not one already
    // shortened by the fall.
    EXPECT_NEAR(swords[0]->transform()->position().y - dummy->transform()->position().y, c.wantHeight, 1e-4f);
    EXPECT_NEAR(swords[0]->transform()->position().x, dummy->transform()->position().x, 1e-4f);
    EXPECT_FLOAT_EQ(swords[0]->speed, c.wantSpeed);
    EXPECT_EQ(swords[0]->direction, (engine::Vec2{0, -1}));
    EXPECT_EQ(swords[0]->enemytag, "enemy") << "armed against the hero's opponents";
    auto* trail = swords[0]->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->time, c.wantTime);
    EXPECT_FLOAT_EQ(trail->startWidth, c.wantWidth);
    EXPECT_FLOAT_EQ(trail->endWidth, 0);
    EXPECT_TRUE(trail->emitting);
  }
}

TEST_F(SelvaranSwords, AProjectileKeepsTheDamageOfTheMomentItWasShot) {
  Begin(0, 4);
  const float atk = body->ATK;
  kit->ShootSword({1, 0}, {0, 1}, 0);
  // The attack grows tenfold while the sword is in flight. A projectile that worked out its damage
  // on impact would hit for ten times the expected amount, so both the stored damage and the one
  // in the hit event are checked.
  body->ATK = atk * 10;
  std::vector<飞剑射弹*> swords = Alive<飞剑射弹>("SelvaranSword(Clone)");
  ASSERT_EQ(swords.size(), 1u);
  EXPECT_FLOAT_EQ(swords[0]->damage, atk * body->ATKpercent / 100);
  engine::GameEvents::ClearRecent();
  Frames(20);
  const std::vector<json> hits = HitsBy("SelvaranSword");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0]["damage"].get<float>(), atk * body->ATKpercent / 100);
}

TEST_F(SelvaranSwords, TheEndsFinisherIsOneAreaStrikeAndTwoWithLevelSix) {
  struct Case {
    const char* what;
    int level;
    float bonusPercent;
    std::vector<float> wantFactors;  // of the areas, in spawn order
  };
  // The bonus is used as a plain factor: 15 makes the second area fifteen times the base, so a
  // base of 100 gives strikes of 100 and 1500. A negative bonus is held at 0, and the second area
  // still spawns, with no damage.
  for (const Case& c : {Case{"without level 6", 0, 15, {1}}, Case{"with level 6", 6, 15, {1, 15}},
                        Case{"a negative bonus counts as none", 6, -2, {1, 0}}}) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    SetUp();
    Begin(c.level, 4);
    kit->upgradeFinisherDamagePercent = c.bonusPercent;
    // The hero is given an element so that the two strikes can be told apart: the first takes it
    // over, the second stays without.
    body->currentElement = Mainbehavier::Element::火;
    kit->SpawnTransformEndBladeAtTarget();
    std::vector<射弹移动轨迹*> areas = Alive<射弹移动轨迹>("SelvaranArea(Clone)");
    // This has to stop the test on a mismatch, since the loop below uses the same index for the
    // areas and the expected factors.
    ASSERT_EQ(areas.size(), c.wantFactors.size());
    const float base = body->ATK * body->ATKpercent / 100;
    for (size_t i = 0; i < areas.size(); ++i) {
      EXPECT_NEAR(areas[i]->transform()->position().x, dummy->transform()->position().x, 1e-4f) << "at the target";
      EXPECT_FLOAT_EQ(areas[i]->damage, base * c.wantFactors[i]);
      EXPECT_EQ(areas[i]->tags, "持续攻击");
      EXPECT_EQ(areas[i]->CurrentElement, i == 0 ? Mainbehavier::Element::火 : Mainbehavier::Element::无)
          << "the bonus strike has no element";
    }
  }
}

}  // namespace
}  // namespace selvaran_test
