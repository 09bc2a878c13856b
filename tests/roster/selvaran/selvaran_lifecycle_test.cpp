// What Selvaran's kit holds on to across its life, where a handle may outlive its object: every
// handler it gave its body goes with the kit, a benched kit with no hero on the field stays put,
// the FenShui3 effect it keeps may be taken by the effect service's own timer, a sword flow may
// vanish in the middle of its fade, and ring swords, display swords and the end's target may go.
#include <cmath>

#include "combat/body/attackdata.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/render/particle_system.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

class SelvaranLifecycle : public SelvaranTest {};

TEST_F(SelvaranLifecycle, DestroyingTheKitTakesAllFiveOfItsHandlersOffTheBody) {
  Begin();
  const size_t parry = body->OnParry.Count(), gethit = body->OnGethit.Count(), hit = body->OnHit.Count(),
               reset = body->OnReset.Count();
  engine::Destroy(kit);
  Frame();
  EXPECT_EQ(body->OnParry.Count(), parry - 1);
  EXPECT_EQ(body->OnGethit.Count(), gethit - 1);
  EXPECT_EQ(body->OnHit.Count(), hit - 2) << "both of its OnHit handlers";
  EXPECT_EQ(body->OnReset.Count(), reset - 1);
  Attackdata data;
  data.setdata();
  body->OnHit.Raise(data);  // the body lives on and raises its events into nothing
  body->OnGethit.Raise(data);
  body->OnReset.Raise();
  Frame();
}

TEST_F(SelvaranLifecycle, ABenchedKitWithNoHeroOnTheFieldStaysWhereItIs) {
  Begin();
  Tap(KeyCode::Alpha2);
  ASSERT_TRUE(FramesUntil([&] { return !kit->oncontrol; }, 120));
  Frames(2);
  const engine::Vec3 parked = kit->transform()->position();
  gamemanager::instance->player = nullptr;  // the team fell, or a scene without a hero on the field
  Frames(5);
  EXPECT_EQ(kit->transform()->position(), parked);
  engine::Destroy(gamemanager::instance.Get()->gameObject());
  Frames(5);
  EXPECT_EQ(kit->transform()->position(), parked) << "nor without a game manager at all";
}

TEST_F(SelvaranLifecycle, TheKeptFenShui3EffectMayGoWithTheServicesTimerAndIsReplacedCleanly) {
  Begin();
  kit->currentMingxinMove = Move::FenShui3;
  kit->PlayFx(3);
  const engine::Ref<GameObject> kept = kit->fenShui3Effect;
  ASSERT_TRUE(kept) << "kept for the move, not given 1.5 s";
  EXPECT_EQ(kept.Get()->parent(), kit->gameObject());
  Seconds(2);
  EXPECT_TRUE(kept);
  Seconds(1.1f);
  EXPECT_FALSE(kept) << "the effect service's own 3 s";
  EXPECT_FALSE(kit->fenShui3Effect);
  kit->PlayFx(3);  // a new one replaces the vanished one
  const engine::Ref<GameObject> second = kit->fenShui3Effect;
  EXPECT_TRUE(second);
  kit->DestroyFenShui3Effect();
  kit->DestroyFenShui3Effect();
  Frame();
  EXPECT_FALSE(second);
  EXPECT_FALSE(kit->fenShui3Effect);
}

TEST_F(SelvaranLifecycle, ASwordFlowFadesItsParticlesAndMayVanishMidFade) {
  for (bool vanishes : {false, true}) {
    SCOPED_TRACE(vanishes ? "taken away mid-fade" : "left to fade");
    engine::World::Get().Reset();
    SetUp();
    Begin();
    kit->SummonSwordFlow(7);
    engine::ParticleSystem* ps = engine::FindObjectOfType<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    const engine::Ref<GameObject> flow = ps->gameObject();
    EXPECT_EQ(flow.Get()->name(), "SelvaranFlowRight(Clone)") << "facing right: entry 7";
    Frames(45);  // the wait of 0.5 s and a quarter of the fade
    ASSERT_FALSE(ps->particles().empty());
    // Every live particle takes the fade's byte alpha, about half by now.
    const float alpha = ps->particles().front().startColor.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f);
    EXPECT_NEAR(alpha * 255, std::round(alpha * 255), 1e-3f) << "a whole byte, rounded down";
    for (const auto& p : ps->particles()) EXPECT_FLOAT_EQ(p.startColor.a, alpha);
    if (vanishes) engine::Destroy(flow.Get());
    Frames(40);
    EXPECT_FALSE(flow) << "gone at the fade's end, or before";
  }
}

TEST_F(SelvaranLifecycle, FacingLeftTheSwordFlowsUseTheirMirroredEffects) {
  Begin();
  body->FacetoDirection(-1);
  for (const auto& [index, expected] : {std::pair{7, "SelvaranFlowLeft(Clone)"}, std::pair{2, "SelvaranFlowRight(Clone)"}}) {
    SCOPED_TRACE(index);
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) engine::Destroy(ps->gameObject());
    Frame();
    kit->SummonSwordFlow(index);
    engine::ParticleSystem* ps = engine::FindObjectOfType<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->gameObject()->name(), expected);
  }
}

// Ring swords, display swords and the end's target may go while the kit still lists them (a sword
// that hit the floor, a target that fell): the kit skips what went and goes on with the rest.
TEST_F(SelvaranLifecycle, SwordsAndTargetsThatWentAreSkipped) {
  {
    SCOPED_TRACE("ring swords");
    Begin(0, 4.5f);
    kit->ult_energy = 3000;
    Hold(KeyCode::Q, 3);
    ASSERT_TRUE(FramesUntil([&] { return kit->ultTransformRingIndex == 3; }, 60));
    ASSERT_EQ(kit->ultTransformSwords.size(), 18u);
    for (int i = 0; i < 18; i += 3) engine::Destroy(kit->ultTransformSwords[i].Get());
    Frame();
    kit->ReleaseUltTransformSwords();
    EXPECT_TRUE(kit->ultTransformSwords.empty());
    int falling = 0;
    for (const 飞剑射弹* sword : engine::FindObjectsOfType<飞剑射弹>()) falling += sword->waitingToFall;
    EXPECT_EQ(falling, 12) << "the twelve left drop";
  }
  engine::World::Get().Reset();
  SetUp();
  {
    SCOPED_TRACE("display swords");
    Begin(0, 4);
    kit->SpreadTransformEndSwords();
    ASSERT_EQ(kit->transformEndDisplaySwords.size(), 12u);
    Frames(10);
    for (int i = 0; i < 12; i += 2) engine::Destroy(kit->transformEndDisplaySwords[i].Get());
    Frame();
    kit->FollowTransformEndSwordsToUpperBody();
    EXPECT_EQ(kit->transformEndDisplaySwords.size(), 6u) << "the ones that went are dropped";
    Seconds(0.3f);
    for (const auto& sword : kit->transformEndDisplaySwords) {
      ASSERT_NE(sword.Get(), nullptr);
      EXPECT_TRUE(sword->IsChildOf(kit->gameObject())) << "riding on the hero";
    }
  }
  engine::World::Get().Reset();
  SetUp();
  {
    SCOPED_TRACE("the end's target");
    Begin(0, 4);
    TransformByHold();
    kit->ExitTransformState();
    ASSERT_EQ(kit->transformEndTarget.Get(), dummy->gameObject());
    const engine::Vec3 at = kit->transform()->position();
    engine::Destroy(dummy->gameObject());
    Frame();
    kit->MoveToTransformEndTarget();
    Frames(3);
    EXPECT_NEAR((kit->transform()->position() - at).Length(), 0, 0.05f) << "no target, no move";
    kit->SpawnTransformEndBladeAtTarget();
    bool atHero = false;
    for (const 射弹移动轨迹* area : engine::FindObjectsOfType<射弹移动轨迹>())
      atHero |= area->gameObject()->name() == "SelvaranArea(Clone)" &&
                std::fabs(area->transform()->position().x - kit->transform()->position().x) < 0.05f;
    EXPECT_TRUE(atHero) << "the finisher strikes where the hero is";
    ASSERT_TRUE(FramesUntil([&] { return !kit->isTransformed; }, 300)) << "the end plays out";
  }
}

}  // namespace
}  // namespace selvaran_test
