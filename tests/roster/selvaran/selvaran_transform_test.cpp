// Selvaran's transformation from start to finish on a fielded hero: the attack power raised once
// and restored, the momentum a transformation leaves, the Mingdeng finisher, the upgrade-3 heal,
// hero switching refused while the end or the ultimate plays, the transformation end's show
// (display swords, afterimages) and the ultimate's camera.
#include "combat/projectiles/flyingsword.h"
#include "engine/camera/virtual_camera.h"
#include "game/camera/cameramain.h"
#include "roster/selvaran/characterafterimagepool.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

// `Start` brings the hero into the transformation and `RunOut` takes it to the state its end plays
// in, so a test can set momentum before the first and health between the two. Start can use ASSERT
// because it returns void; a failure there leaves the helper, not the test that called it.
class SelvaranTransform : public SelvaranTest {
 protected:
  // Transforms by the hold (six pips) or by a full ultimate bar.
  void Start(bool byUltimate) {
    if (!byUltimate) {
      TransformByHold();
      return;
    }
    kit->ult_energy = 3000;
    Hold(KeyCode::Q, 3);
    ASSERT_TRUE(kit->transformedByUlt);
    // Waits for the transformation clip to be over, so that a test goes on from the transformed
    // hero and not from the middle of its entrance.
    ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::Transform; }, 200));
  }
  // Runs the clock out; returns the state the end plays in (EndTransform or ULT).
  State RunOut() {
    // The clock is moved to 0.05 s before its end instead of being played through. The 30 frames
    // that follow are half a second, and if the end doesn't come in that time the state returned
    // is simply the current one, which the caller's comparison then rejects.
    kit->transformTimer = kit->transformDuration - 0.05f;
    FramesUntil([&] { return kit->currentState == State::EndTransform || kit->currentState == State::ULT; }, 30);
    return kit->currentState;
  }
};

TEST_F(SelvaranTransform, EachEndRestoresTheAttackAndLeavesTheMomentumItShould) {
  struct Case {
    const char* what;
    int level;
    bool byUltimate;
    int pipsAtStart;
    State end;
    int pipsAfter;
  };
  // After an ultimate the momentum from before comes back up to a limit: 5 becomes 3 with the
  // limit of three, stays 5 with upgrade 2's limit of six, and 2 is under both. In the last case a
  // hold transformation ends in ULT instead of EndTransform, because the wishes have reached
  // three.
  const Case cases[] = {
      {"a hold transformation spends everything", 0, false, 6, State::EndTransform, 0},
      {"the ultimate gives back what there was, at most three", 0, true, 5, State::ULT, 3},
      {"upgrade 2 keeps up to six: five stay five", 2, true, 5, State::ULT, 5},
      {"two stay two", 0, true, 2, State::ULT, 2},
      {"upgrade 6: the third wish turns the end into the finisher", 6, false, 6, State::ULT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    engine::Settings::DeleteAll();
    SetUp();
    Begin(c.level);
    // Read before the transformation, so that the same number serves for the raise to 1.5 times
    // and for the exact return. An attack of 100 must go to 150 and back to 100.
    const float attack = body->ATK;
    kit->transformCounter = c.pipsAtStart;
    Start(c.byUltimate);
    EXPECT_FLOAT_EQ(body->ATK, attack * 1.5f);
    if (c.level >= 6) {
      EXPECT_EQ(kit->mingdengWishStacks, 3) << "two at switch-in, one at the start";
    }
    // Half health leaves room for the heal to show: with a maximum of 1000 the hero goes from 500
    // to 700 from upgrade 3 on, and stays at 500 below it.
    body->health = body->MaxHealth / 2;

    EXPECT_EQ(RunOut(), c.end);
    EXPECT_FALSE(gamemanager::instance->changecharacterable) << "no switching while the end plays";
    // Earlier events are dropped first, so an empty list means that this key press switched
    // nobody.
    engine::GameEvents::ClearRecent();
    Tap(KeyCode::Alpha2);
    EXPECT_TRUE(Events("switch").empty());

    ASSERT_TRUE(FramesUntil([&] { return !kit->isTransformed; }, 400));
    EXPECT_TRUE(kit->currentState == State::Idle || kit->currentState == State::Fall) << "back to normal, in the air or not";
    EXPECT_FLOAT_EQ(body->ATK, attack) << "raised once, restored once";
    EXPECT_EQ(kit->transformCounter, c.pipsAfter);
    EXPECT_EQ(kit->mingdengWishStacks, 0);
    EXPECT_TRUE(gamemanager::instance->changecharacterable);
    const float healed = body->MaxHealth / 2 + (c.level >= 3 ? body->MaxHealth * 0.2f : 0);
    EXPECT_NEAR(body->health, healed, 1e-3f) << "upgrade 3 heals a fifth at every finish";
  }
}

TEST_F(SelvaranTransform, TheEndShowSpreadsDisplaySwordsThatGatherOnTheHeroAndLeavesNone) {
  Begin();
  TransformByHold();
  kit->transformTimer = kit->transformDuration;
  ASSERT_TRUE(FramesUntil([&] { return !kit->transformEndDisplaySwords.empty(); }, 30));
  ASSERT_EQ(kit->transformEndDisplaySwords.size(), 12u);
  for (const auto& sword : kit->transformEndDisplaySwords) {
    auto* s = sword.Get()->GetComponent<飞剑射弹>();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->enabled()) << "a display sword only displays";
  }
  CharacterAfterimagePool* pool = kit->afterimagePool.Get();
  ASSERT_NE(pool, nullptr) << "the end's dash leaves afterimages";
  EXPECT_TRUE(pool->emitting);
  EXPECT_FALSE(pool->active.empty());
  // The reference is kept instead of a plain pointer because the sword is deleted during the test;
  // the reference then turns false, which is what the check after the finish looks at.
  const engine::Ref<GameObject> first = kit->transformEndDisplaySwords.front();
  ASSERT_TRUE(FramesUntil([&] { return first.Get() && first.Get()->parent(); }, 60));
  EXPECT_EQ(first.Get()->parent()->name(), "上半身") << "the swords ride on the upper body";
  // Counted before the finish, so that the comparison at the end proves a new hit by the
  // finisher's area.
  const int beforeHits = HitsByName("SelvaranArea(Clone)");
  ASSERT_TRUE(FramesUntil([&] { return !kit->isTransformed; }, 120));
  Frame();
  EXPECT_FALSE(first) << "deleted at the finish";
  EXPECT_TRUE(kit->transformEndDisplaySwords.empty());
  EXPECT_FALSE(pool->emitting);
  EXPECT_TRUE(pool->active.empty()) << "the afterimages are cleared with the state";
  Seconds(0.5f);
  EXPECT_GT(HitsByName("SelvaranArea(Clone)"), beforeHits) << "the finisher's area struck the dummy";
}

TEST_F(SelvaranTransform, TheUltimatesCameraEasesThenBurstsThenJumpsAndTheFramingComesBack) {
  GameObject* rig = scene->CreateObject("Rig");
  auto* vcam = rig->AddComponent<engine::VirtualCamera>();
  // A lens size of 5 is the base the zoom is measured from. The framing's minimum of 2 differs
  // from the 0.01 the ultimate sets, so giving it back can be seen at the end.
  vcam->lens.orthographicSize = 5;
  auto* framing = rig->AddComponent<engine::FramingBody>();
  framing->minimumOrthoSize = 2;
  scene->CreateObject("Camera")->AddComponent<Cameramain>();
  Begin();
  kit->ult_energy = 3000;
  Hold(KeyCode::Q, 3);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::Transform; }, 200));
  Hold(KeyCode::Q, 3);  // released once since the start, held again: the ultimate
  ASSERT_EQ(kit->currentState, State::ULT);
  EXPECT_FLOAT_EQ(framing->minimumOrthoSize, 0.01f) << "the ultimate may frame closer than the rig allows";
  EXPECT_FALSE(Cameramain::instance->autoRestoreSize);

  ASSERT_TRUE(FramesUntil([&] { return kit->ultAnimationPhase == 1; }, 120));
  const float base = 5;
  EXPECT_NEAR(vcam->lens.orthographicSize, base, 1e-4f) << "the second phase starts at the base size";
  const float dt = 1.0f / 60;
  float size = vcam->lens.orthographicSize;
  float t = Anim()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  bool sawSlow = false, sawBurst = false, sawJump = false;
  // Each frame closes part of the gap to twice the base, 10. The slow part closes 1.5 / 60, so 5
  // becomes 5.125; the fast part closes 30 / 60, half the gap, so 6 becomes 8 and then 9. From
  // 0.25 on the size is 10 without easing.
  while (kit->ultAnimationPhase == 1) {
    Frame();
    // The frame that leaves the phase is not measured, as its size need not follow this phase's
    // rule.
    if (kit->ultAnimationPhase != 1) break;
    const float now = vcam->lens.orthographicSize;
    // The step of this frame read the clip's time as the last frame left it.
    if (t < 0.15f) {
      EXPECT_NEAR(now, size + (2 * base - size) * 1.5f * dt, 1e-3f) << "slowly before 0.15";
      sawSlow = true;
    } else if (t < 0.25f) {
      EXPECT_NEAR(now, size + (2 * base - size) * 30 * dt, 1e-3f) << "fast until 0.25";
      sawBurst = true;
    } else {
      EXPECT_NEAR(now, 2 * base, 1e-4f) << "then at twice the base size at once";
      sawJump = true;
    }
    size = now;
    t = Anim()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  }
  // Without these flags the loop would also pass if the phase ended before one of its three parts
  // had been checked.
  EXPECT_TRUE(sawSlow && sawBurst && sawJump);
  ASSERT_TRUE(FramesUntil([&] { return !kit->isTransformed; }, 200));
  EXPECT_FLOAT_EQ(framing->minimumOrthoSize, 2) << "given back";
  EXPECT_TRUE(Cameramain::instance->autoRestoreSize);
  EXPECT_FALSE(Cameramain::instance->focusPlayerOnly);
}

}  // namespace
}  // namespace selvaran_test
