// The effect service and the effect behaviours: spawning by index, by name and from a template
// (with the tower-climb scene's skipped shock waves), and each FX kind on the frame clock.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/fx/fx.h"
#include "combat/fx/fxmanager.h"
#include "combat/body/mainbehavier.h"
#include "combat/fx/particlecontroller.h"
#include "combat/fx/vfxfacing.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::AssetRef;
using engine::GameObject;
using engine::Template;
using engine::Vec3;

// Plays effects through an FXManager in a world of its own and checks what they do as frames are
// stepped by hand. SetUp opens a scene with a known effect list, a test spawns by list index, name
// or template, and Seconds or RunFrames then moves the clock at 60 frames a second. The world, the
// time scale and the random state are global, so Open resets the world and reseeds, and TearDown
// puts the scale back to 1. Objects expected to die are held in engine::Ref, which tests false
// once they are gone, while a raw pointer would dangle.
class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override { Open("EffectTest"); }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::World::Get().Reset();
  }
  // May be called again inside a test to change the scene name. It resets the world first and then
  // replaces both scene and fx, so pointers taken before the call must not be used after it. The
  // list order matters: tests spawn by position, and entries 0 and 4 share a name on purpose.
  void Open(const std::string& sceneName) {
    engine::World::Get().Reset();
    // A fixed seed makes random choices, such as a coin's first heading, repeat from run to run.
    engine::Random::InitState(3);
    scene = engine::World::Get().CreateScene(sceneName);
    fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    // The arena's list, in brief: the kinds these tests need at fixed places.
    fx->Fxlist = {{"冲击", AssetRef<Template>("FXImpact")}, {"锁定", AssetRef<Template>("FXLockMarker")},
                  {"冲击波", AssetRef<Template>("FXShockWave")}, {"预热", AssetRef<Template>("FXWarmUp")},
                  {"冲击", AssetRef<Template>("FXCoin")},   {"跑动粒子", AssetRef<Template>("FXRunning")}};
  }
  // A negative xScale makes an owner that is mirrored, which is how the tests turn one to face the
  // other way.
  GameObject* Owner(Vec3 at, float xScale = 1) {
    GameObject* o = scene->CreateObject("Owner");
    o->transform()->SetPosition(at);
    o->transform()->SetLocalScale({xScale, 1, 1});
    return o;
  }
  // Rounds to the nearest whole frame, so short spans shift a little: 0.07 s is 4.2 frames and
  // runs 4.
  void Seconds(float s) { engine::World::Get().RunFrames(static_cast<int>(std::lround(s * 60))); }

  engine::Scene* scene = nullptr;
  FXManager* fx = nullptr;
};

TEST_F(EffectTest, SpawnsByIndexAndByTheFirstNameAndRecordsThem) {
  GameObject* byIndex = fx->PlayFX(2, {1, 2, 0});
  ASSERT_NE(byIndex, nullptr);
  EXPECT_EQ(byIndex->name(), "FXShockWave(Clone)");
  EXPECT_EQ(byIndex->transform()->position(), Vec3(1, 2, 0));
  GameObject* byName = fx->PlayFX(std::string("冲击"), {0, 0, 0});
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->name(), "FXImpact(Clone)") << "two entries share the name: the first wins";
  EXPECT_EQ(fx->PlayFX(std::string("无此特效"), {0, 0, 0}), nullptr);
  EXPECT_EQ(fx->PlayFX(99, {0, 0, 0}), nullptr);
  EXPECT_EQ(fx->PlayFX(-1, {0, 0, 0}), nullptr);
  // Only the two successful spawns are recorded; the unknown name and the indices 99 and -1 add
  // nothing.
  EXPECT_EQ(fx->CurrentFxlist.size(), 2u);
}

// The two checks fall at 174 and 186 frames, 2.9 s and 3.1 s, on either side of the three seconds.
TEST_F(EffectTest, ATemplateCopyIsNotRecordedAndGoesAfterThreeSeconds) {
  engine::Ref<GameObject> copy = fx->PlayFX(AssetRef<Template>("FXLockMarker"), {4, 0, 0});
  ASSERT_TRUE(copy);
  EXPECT_TRUE(fx->CurrentFxlist.empty());
  Seconds(2.9f);
  EXPECT_TRUE(copy);
  Seconds(0.2f);
  EXPECT_FALSE(copy);
}

TEST_F(EffectTest, TheTowerClimbSkipsShockWavesOnly) {
  Open("爬塔");
  EXPECT_EQ(fx->PlayFX(2, {0, 0, 0}), nullptr);
  EXPECT_EQ(fx->PlayFX(AssetRef<Template>("FXShockWave"), {0, 0, 0}), nullptr);
  EXPECT_NE(fx->PlayFX(0, {0, 0, 0}), nullptr);
  // The skip rule can be asked directly with a template, and a null template counts as not
  // skipped.
  EXPECT_TRUE(FXManager::ShouldSkipInCurrentScene(AssetRef<Template>("FXShockWave").Get()));
  EXPECT_FALSE(FXManager::ShouldSkipInCurrentScene(nullptr));
}

// The offset is mirrored with the owner: 10 + 0.4 gives 10.4 at scale 1, and 10 - 0.4 gives 9.6 at
// scale -1.
TEST_F(EffectTest, AFollowerSitsAtItsOffsetFromItsOwnerAndMovesWithIt) {
  struct Case {
    float ownerScale;
    float expectedX;
  } cases[] = {{1, 10.4f}, {-1, 9.6f}};
  for (const Case& c : cases) {
    GameObject* owner = Owner({10, 5, 0}, c.ownerScale);
    GameObject* running = fx->PlayFX(5, {0.4f, 0, 0}, owner);
    ASSERT_NE(running, nullptr);
    engine::World::Get().RunFrames(1);
    EXPECT_NEAR(running->transform()->position().x, c.expectedX, 1e-4f) << c.ownerScale;
    EXPECT_NEAR(running->transform()->position().y, 5, 1e-4f);
    owner->transform()->SetPosition({20, 5, 0});
    // No frame runs between moving the owner and this check, so the follower has to move with the
    // owner's transform at once, not on its next update.
    EXPECT_NEAR(running->transform()->position().x, c.expectedX + 10, 1e-4f);
    engine::Ref<GameObject> follower = running;
    engine::Destroy(owner);
    engine::World::Get().RunFrames(1);
    EXPECT_FALSE(follower);
  }
}

TEST_F(EffectTest, BurstsAndShockWavesEndOnScaledTime) {
  struct Case {
    int index;
    float timeScale;
    float alive, gone;  // real seconds
  } cases[] = {{0, 1, 0.45f, 0.55f}, {0, 0.5f, 0.9f, 1.1f}, {2, 1, 0.35f, 0.42f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    engine::Time::SetTimeScale(c.timeScale);
    engine::Ref<GameObject> e = fx->PlayFX(c.index, {0, 0, 0});
    Seconds(c.alive);
    EXPECT_TRUE(e);
    Seconds(c.gone - c.alive);
    EXPECT_FALSE(e);
    engine::Time::SetTimeScale(1);
  }
}

// At 0.2 s the ring has travelled about 0.2 and still has its full strength of 0.03. The second
// check, at 0.35 s, must come before the wave is destroyed, because m and wave are raw pointers;
// the burst test shows it still alive at that moment.
TEST_F(EffectTest, AShockWaveRunsItsRingOutAndFadesItAfterAThirdOfASecond) {
  GameObject* wave = fx->PlayFX(2, {0, 0, 0});
  Seconds(0.2f);
  auto* m = wave->GetComponent<engine::SpriteRenderer>()->material().get();
  EXPECT_NEAR(m->GetFloat("_WaveDistanceFromCenter"), 0.2f, 0.02f);
  EXPECT_NEAR(wave->GetComponent<FX>()->_shockWaveStrength, 0.03f, 1e-6f);
  Seconds(0.15f);
  EXPECT_LT(m->GetFloat("_Size"), 0.03f);
}

// The hero is found by its "Player" tag, so the tag has to be set before the coin flies. The
// checks fall at 5 frames (0.083 s, inside the first tenth), 35 frames (0.58 s) and 125 frames
// (2.08 s).
TEST_F(EffectTest, ACoinSteersThenHomesOnTheHeroAndLandsFromOneSecondOn) {
  GameObject* hero = Owner({0, 0, 0});
  hero->SetTag("Player");
  engine::Ref<GameObject> coin = fx->PlayFX(4, {0.3f, 0, 0});
  FX* c = coin->GetComponent<FX>();
  engine::World::Get().RunFrames(1);
  const engine::Vec2 start = c->velocity;
  // A length cannot be negative, so being within speed of 0 means being at most speed.
  EXPECT_NEAR(start.Length(), 0, c->speed) << "a random heading at up to its speed";
  engine::World::Get().RunFrames(4);
  EXPECT_EQ(c->velocity, start) << "the first tenth of a second keeps the start heading";
  Seconds(0.5f);
  EXPECT_TRUE(coin) << "it cannot land before one second";
  Seconds(1.5f);
  EXPECT_FALSE(coin) << "homed in and landed";
}

// Three seconds is well past the 2.08 s by which a coin with a hero has landed, so landing depends
// on having one.
TEST_F(EffectTest, ACoinWithNoHeroKeepsFlying) {
  engine::Ref<GameObject> coin = fx->PlayFX(4, {0, 0, 0});
  Seconds(3);
  EXPECT_TRUE(coin);
}

// The enemy stays inactive throughout, and the marker must still read its MainBody. The body's
// local height of 1 is doubled by the enemy's scale, so the marker belongs at (6, 3, 0), not at
// the enemy's own (6, 1, 0).
TEST_F(EffectTest, ALockMarkerSitsOnItsTargetsMainBodyAndHidesWithoutItsOwner) {
  GameObject* owner = Owner({0, 0, 0});
  GameObject* enemy = Owner({6, 1, 0});
  enemy->transform()->SetLocalScale({2, 2, 1});
  GameObject* body = scene->CreateObject("Body", enemy);
  body->transform()->SetLocalPosition({0, 1, 0});
  enemy->SetActive(false);
  enemy->AddComponent<Mainbehavier>()->MainBody = body;
  GameObject* marker = fx->PlayFX(1, {0, 0, 0}, owner);
  marker->GetComponent<FX>()->setTarget(enemy);
  engine::World::Get().RunFrames(1);
  EXPECT_EQ(marker->transform()->position(), body->transform()->position());
  EXPECT_EQ(marker->transform()->localScale(), Vec3(0.5f, 0.5f, 0.5f));
  owner->SetActive(false);
  engine::World::Get().RunFrames(1);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(marker->destroyed()) << "hidden for reuse, not destroyed";
}

// Unlike the running effect's check, this one steps a frame after moving the owner before it
// compares positions, and allows two frames for the warm-up to go after its owner.
TEST_F(EffectTest, AWarmUpStaysOnItsOwnerAndEndsWithIt) {
  GameObject* bullet = Owner({1, 1, 0});
  engine::Ref<GameObject> warm = fx->PlayFX(3, {0, 0, 0}, bullet);
  engine::World::Get().RunFrames(1);
  bullet->transform()->SetPosition({5, 2, 0});
  engine::World::Get().RunFrames(1);
  EXPECT_EQ(warm->transform()->position(), Vec3(5, 2, 0));
  engine::Destroy(bullet);
  engine::World::Get().RunFrames(2);
  EXPECT_FALSE(warm);
}

// A scale of -2 must give a direction of -1: the sign counts, not the size. The object stays
// inactive until t is set, so the facing component has its target before it first runs. Turning
// the hero later shows that the direction is kept up to date.
TEST_F(EffectTest, TheVisualEffectFacesItsWatchedTransform) {
  GameObject* hero = Owner({0, 0, 0}, -2);
  GameObject* vfxObject = scene->CreateObject("Slash");
  vfxObject->SetActive(false);
  vfxObject->AddComponent<engine::ParticleSystem>();
  auto* vfx = vfxObject->AddComponent<engine::VisualEffect>();
  auto* facing = vfxObject->AddComponent<VFX自动调整朝向>();
  facing->t = hero->transform();
  vfxObject->SetActive(true);
  engine::World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(vfx->GetFloat("Direction"), -1);
  EXPECT_FLOAT_EQ(vfxObject->GetComponent<engine::ParticleSystem>()->mirrorX, -1);
  hero->transform()->SetLocalScale({1, 1, 1});
  engine::World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(vfx->GetFloat("Direction"), 1);
}

// The values are set while the object is inactive because they are applied at start. The last
// check shows that the controller finds the particle system on its own object, since the test does
// not assign it.
TEST_F(EffectTest, AParticleControllerSetsItsSystemUpAtStart) {
  GameObject* o = scene->CreateObject("Sparks");
  o->SetActive(false);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  auto* pc = o->AddComponent<ParticleController>();
  pc->particleSpeed = 9;
  pc->particleSize = 0.4f;
  pc->particleColor = {1, 0, 0, 1};
  o->SetActive(true);
  engine::World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(ps->startSpeed.constant(), 9);
  EXPECT_FLOAT_EQ(ps->startSize.constant(), 0.4f);
  EXPECT_EQ(ps->startColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(ps->rotationOverLifetimeEnabled);
  EXPECT_FLOAT_EQ(ps->rotationOverLifetime.constant(), 0);
  EXPECT_EQ(pc->particleSystem.Get(), ps);
}

}  // namespace
