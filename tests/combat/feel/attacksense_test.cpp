// Combat feel on the headless clock (1/60 s of real time a frame): hit-stop counted in real time
// whatever the time scale, the levelled shake and its flags, overlapping shakes that each end only
// themselves, the dash slow motion, bullet time with its real-time ramps, its immunity against a
// near attacker and its two effects, slow-downs that overlap and give back what the others still
// ask when one ends, and the pause.
#include <cmath>
#include <functional>
#include <vector>

#include "combat/body/attackdata.h"
#include "combat/fx/fxmanager.h"
#include "combat/body/parryproperty.h"
#include "tests/combat/combat_fixture.h"
#include "engine/core/time.h"
#include "combat/feel/gameplaytimescale.h"

using combat_test::CombatScene;

namespace {

class CombatFeel : public CombatScene {
 protected:
  void TearDown() override {
    CombatScene::TearDown();
    EXPECT_EQ(GameplayTimeScaleRequest::RunningCount(), 0) << "a slow-down outlived its scene";
  }
  // Runs frames until the time scale is back to 1 (or `limit` frames) and returns how many ran.
  int FramesUntilFullSpeed(int limit = 600) {
    for (int n = 1; n <= limit; ++n) {
      Frames(1);
      if (engine::Time::timeScale() == 1) return n;
    }
    return -1;
  }
  // The time scale after each of the next `n` frames.
  std::vector<float> ScalesOver(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      out.push_back(engine::Time::timeScale());
    }
    return out;
  }
  Mainbehavier* MakeAttacker(float x) { return MakeBody("Attacker", {x, 0}, "enemy"); }
  Mainbehavier* MakeHero() { return MakeBody("Hero", {0, 0}, "Player"); }
  static Attackdata BlowFrom(Mainbehavier* attacker) {
    Attackdata a;
    a.setdata(10, 0, 0, 1, false, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无);
    a.setFrom(attacker);
    return a;
  }
};

// duration / 55 s of real time at 0.001, then 1, whatever scale was in force before.
TEST_F(CombatFeel, HitStopLastsItsRealTimeAtEveryTimeScale) {
  struct Case {
    float scaleBefore;
    float duration;
    int frames;  // real frames until full speed again
  };
  const Case cases[] = {{1, 55, 60}, {0.4f, 55, 60}, {0.1f, 55, 60}, {1, 27.5f, 30}, {0.4f, 11, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scaleBefore << ", duration " << c.duration);
    gamemanager::SetGameplayTimeScale(c.scaleBefore);
    sense->hitpause(c.duration);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f) << "the stop begins at once";
    EXPECT_NEAR(FramesUntilFullSpeed(), c.frames, 1);
  }
}

// The end of a hit-stop used to write full speed over a running bullet time for the rest of its
// hold; the bullet time now goes on at its own scale and recovers as it would have.
TEST_F(CombatFeel, BulletTimeSurvivesAHitStopEndingInsideIt) {
  sense->PlayBulletTime(nullptr, 0.15f, 1.0f, 0.5f);
  Frames(12);  // past the 0.15 s ramp in, inside the 1 s hold
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.15f);
  sense->hitpause(5.5f);  // 0.1 s
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f) << "the stop is the slower of the two";
  const std::vector<float> during = ScalesOver(8);
  EXPECT_FLOAT_EQ(during[3], 0.001f);
  EXPECT_FLOAT_EQ(during.back(), 0.15f) << "the stop's end gives the bullet time's scale back";
  const std::vector<float> hold = ScalesOver(40);
  for (float s : hold) EXPECT_FLOAT_EQ(s, 0.15f) << "the rest of the hold is slow";
  Frames(10);  // the hold ends; the ramp out starts from the slow scale
  const std::vector<float> out = ScalesOver(3);
  EXPECT_LT(out[0], 0.3f);
  EXPECT_GT(out[2], out[0]);
  EXPECT_NEAR(FramesUntilFullSpeed(), 27, 2) << "and reaches full speed after its 0.5 s";
}

// Each slow-down started inside a long bullet-time hold ends without cutting the hold short: the
// scale is the slowest of what runs, and whatever ends gives back the bullet time's 0.15.
TEST_F(CombatFeel, EverySlowDownsEndGivesTheRunningBulletTimeBack) {
  struct Case {
    const char* name;
    std::function<void(AttackSense*, Mainbehavier*)> start;
    int maxFrames;  // real frames it may take to end inside the slow hold
  };
  const Case cases[] = {
      {"a hit-stop of 0.2 s", [](AttackSense* s, Mainbehavier*) { s->hitpause(11); }, 13},
      {"two hit-stops, the longer ending last",
       [](AttackSense* s, Mainbehavier*) {
         s->hitpause(11);
         s->hitpause(22);
       },
       25},
      // 0.2 s of game time, ramping up from standstill and then held at the bullet time's pace.
      {"a frame freeze", [](AttackSense*, Mainbehavier* b) { b->FrameFrozen(0.2f); }, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Mainbehavier* body = MakeBody("Body", {0, 0});
    Wake({body});
    sense->PlayBulletTime(nullptr, 0.15f, 3.0f, 0.5f);
    Frames(12);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.15f);
    c.start(sense, body);
    bool started = false, slower = false;  // the slower of the two holds while both run
    int frames = 0;
    do {
      Frames(1);
      ++frames;
      EXPECT_LE(engine::Time::timeScale(), 0.15f);
      started |= GameplayTimeScaleRequest::RunningCount() > 1;
      slower |= engine::Time::timeScale() < 0.15f;
    } while ((!started || GameplayTimeScaleRequest::RunningCount() > 1) && frames < c.maxFrames);
    EXPECT_TRUE(started && slower);
    EXPECT_LT(frames, c.maxFrames) << "it ended";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.15f) << "back to the bullet time, not to full speed";
    EXPECT_EQ(GameplayTimeScaleRequest::RunningCount(), 1) << "only the bullet time still asks";
    Frames(20);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.15f) << "and its hold goes on";
    TearDown();
  }
}

TEST_F(CombatFeel, LevelledShakesStartOnlyAboveTheRunningLevelAndPlainOnesOnlyWhenIdle) {
  sense->camerashake(0.5f, 0.2f, 3);
  EXPECT_TRUE(sense->isshake);
  EXPECT_FLOAT_EQ(sense->nowlevel, 3);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0.8f) << "4 x strength";
  EXPECT_FLOAT_EQ(sense->frequencyGain, 40) << "200 x strength";
  sense->camerashake(0.5f, 0.5f, 2);
  EXPECT_FLOAT_EQ(sense->nowlevel, 3) << "a lower level is dropped";
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0.8f);
  sense->camerashake(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0.8f) << "a shake without a level waits for quiet";
  sense->camerashake(0.5f, 0.3f, 4);
  EXPECT_FLOAT_EQ(sense->nowlevel, 4) << "a higher level starts a second shake";
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 1.2f);
  Frames(35);  // both end
  EXPECT_FALSE(sense->isshake);
  EXPECT_FALSE(sense->isshaking);
  EXPECT_FLOAT_EQ(sense->nowlevel, 0);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0);
  sense->camerashake(0.1f, 0.1f);
  EXPECT_TRUE(sense->isshake) << "a scene without a camera rig still takes the next shake";
}

// The first shake to end used to quiet the camera and clear the flags for every shake still
// running; now a long shake goes on, at its own strength and level, after a short one ends.
TEST_F(CombatFeel, ALongShakeSurvivesAShortOneEnding) {
  sense->camerashake(1.0f, 0.2f, 1);  // long and soft
  sense->camerashake(0.1f, 0.5f, 2);  // short and strong, over it
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 2) << "the newer shake drives the camera";
  EXPECT_FLOAT_EQ(sense->nowlevel, 2);
  Frames(12);  // the short one is over
  EXPECT_TRUE(sense->isshake) << "the long shake still runs";
  EXPECT_TRUE(sense->isshaking);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0.8f) << "at its own strength again";
  EXPECT_FLOAT_EQ(sense->frequencyGain, 40);
  EXPECT_FLOAT_EQ(sense->nowlevel, 1) << "and its own level";
  sense->camerashake(0.1f, 0.5f, 1);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0.8f) << "a request at the running level is still dropped";
  Frames(30);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0.8f);
  Frames(20);  // past its 1 s
  EXPECT_FALSE(sense->isshake);
  EXPECT_FALSE(sense->isshaking);
  EXPECT_FLOAT_EQ(sense->nowlevel, 0);
  EXPECT_FLOAT_EQ(sense->amplitudeGain, 0);
  EXPECT_FLOAT_EQ(sense->frequencyGain, 0);
}

// A shake whose service is switched off ends with it; the next one starts as on a quiet camera.
TEST_F(CombatFeel, AShakeStoppedWithItsServiceLeavesNoFlagsBehind) {
  sense->camerashake(1.0f, 0.2f, 3);
  sense->gameObject()->SetActive(false);
  Frames(1);
  sense->gameObject()->SetActive(true);
  EXPECT_FALSE(sense->isshake);
  EXPECT_FLOAT_EQ(sense->nowlevel, 0);
  sense->camerashake(0.1f, 0.1f);
  EXPECT_TRUE(sense->isshake) << "a plain shake is taken again";
}

TEST_F(CombatFeel, AShakeCountsScaledTimeSoAHitStopStretchesIt) {
  sense->hitpause(55);  // 1 s at 0.001
  sense->camerashake(0.1f, 0.1f);
  Frames(50);
  EXPECT_TRUE(sense->isshake) << "barely counted down during the stop";
  Frames(10 + 8);
  EXPECT_FALSE(sense->isshake) << "its own 0.1 s after the stop";
}

// A dash's end used to write full speed in the middle of a bullet time (for a frame of its ramps,
// for the rest of its hold); it now ends only the dash's own slow motion.
TEST_F(CombatFeel, DashSlowMotionYieldsToBulletTimeAndItsEndLeavesTheBulletTimeAlone) {
  sense->CMChangetoSlowMotionmode();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
  EXPECT_TRUE(sense->isslow);
  sense->CMChangetoDefaultmode();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(sense->isslow);

  sense->PlayBulletTime(nullptr, 0.15f, 0.15f, 0.5f);
  Frames(3);
  const float ramping = engine::Time::timeScale();
  sense->CMChangetoSlowMotionmode();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), ramping) << "no dash slow motion during a bullet time";
  for (int frames : {3, 5, 10}) {  // in the ramp in, in the hold, in the recovery
    Frames(frames);
    const float now = engine::Time::timeScale();
    ASSERT_LT(now, 1);
    sense->CMChangetoDefaultmode();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), now) << "the dash's end leaves the bullet time's scale";
    EXPECT_TRUE(sense->isslow) << "the bullet time still runs";
  }
  EXPECT_NEAR(FramesUntilFullSpeed(), 9 + 9 + 30 - 21, 2) << "it recovers by itself, on time";
}

// A dash that never ends its slow motion (its hero switched out mid-dash) leaves no slow game behind.
TEST_F(CombatFeel, ADashSlowMotionNobodyEndsRunsOutAfterASecond) {
  sense->CMChangetoSlowMotionmode();
  Frames(50);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
  EXPECT_NEAR(FramesUntilFullSpeed(), 10, 1);
  EXPECT_FALSE(sense->isslow);
  sense->CMChangetoSlowMotionmode();  // a second dash takes its own full second
  Frames(30);
  sense->CMChangetoSlowMotionmode();
  Frames(50);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
  EXPECT_NEAR(FramesUntilFullSpeed(), 10, 1);
}

TEST_F(CombatFeel, RecoveringSlowMotionClampsItsValues) {
  sense->PlayRecoveringSlowMotion(0, 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);
  EXPECT_EQ(FramesUntilFullSpeed(), 1) << "back within the next frame: 0.01 s is shorter than one";
  Frames(1);
  EXPECT_FALSE(sense->bulletTimeRoutine);
}

// The dash values: 1 to 0.15 over 0.15 s, held 0.15 s, back over 0.5 s, all in real time.
TEST_F(CombatFeel, BulletTimeRampsHoldsAndRecoversOnRealTime) {
  sense->PlayBulletTime(nullptr, 0.15f, 0.15f, 0.5f);
  const std::vector<float> s = ScalesOver(60);
  EXPECT_NEAR(s[0], 1 - 0.85f / 9, 0.01f) << "each write is already a frame along the ramp";
  EXPECT_FLOAT_EQ(s[9], 0.15f) << "down after 0.15 s";
  EXPECT_FLOAT_EQ(s[17], 0.15f) << "held";
  EXPECT_GT(s[30], 0.15f);
  EXPECT_LT(s[30], 1);
  const int back = static_cast<int>(std::find(s.begin(), s.end(), 1.0f) - s.begin());
  EXPECT_NEAR(back, 9 + 9 + 30, 2) << "full speed again after 0.15 + 0.15 + 0.5 s of real time";
  Frames(1);
  EXPECT_FALSE(sense->bulletTimeRoutine);
  EXPECT_FALSE(sense->isslow);
}

TEST_F(CombatFeel, BulletTimeProtectsFromANearAttackerForItsLengthOnly) {
  struct Case {
    float attackerX;
    bool immune;
  };
  for (const Case c : {Case{7.5f, true}, Case{8.5f, false}}) {
    SCOPED_TRACE(c.attackerX);
    SetUp();
    Mainbehavier* hero = MakeHero();
    Mainbehavier* attacker = MakeAttacker(c.attackerX);
    Wake({hero, attacker});
    ParryProperty::CreateParryProperty({c.attackerX - 4, 0}, {c.attackerX, 0}, 10, attacker->transform(), 0.4f);
    sense->PlayBulletTime(hero->transform(), 0.15f, 0.15f, 0.5f);
    EXPECT_LT(engine::Time::timeScale(), 1) << "bullet time runs either way";
    const Attackdata blow = BlowFrom(attacker);
    hero->gethit(blow);
    EXPECT_FLOAT_EQ(hero->health, c.immune ? 100 : 90);
    RunSeconds(0.85f);
    hero->gethit(blow);
    EXPECT_FLOAT_EQ(hero->health, c.immune ? 100 : 80) << "still protected before 0.9 s of real time";
    RunSeconds(0.1f);
    hero->gethit(blow);
    EXPECT_FLOAT_EQ(hero->health, c.immune ? 90 : 70) << "and no longer after";
  }
}

TEST_F(CombatFeel, BulletTimePlaysTheShockWaveAndItsOwnEffectAtTheDodger) {
  FXManager* fx = scene->CreateObject("FX")->AddComponent<FXManager>();
  fx->Fxlist.resize(14);
  fx->Fxlist[2].gameObject = engine::AssetRef<engine::Template>("DamageNumber");
  fx->Fxlist[13].gameObject = engine::AssetRef<engine::Template>("DamageNumber");
  Mainbehavier* hero = MakeBody("Hero", {3, 1}, "Player");
  Wake({hero});
  const size_t before = scene->roots().size();
  sense->PlayBulletTime(hero->transform(), 0.15f, 0.15f, 0.5f);
  ASSERT_EQ(scene->roots().size(), before + 2);
  for (size_t i = before; i < before + 2; ++i) {
    EXPECT_FLOAT_EQ(scene->roots()[i]->transform()->position().x, 3);
    EXPECT_FLOAT_EQ(scene->roots()[i]->transform()->position().y, 1);
  }
}

TEST_F(CombatFeel, APausedGameIgnoresEveryTimeEffectAndPausingStopsBulletTime) {
  sense->PlayBulletTime(nullptr, 0.15f, 0.15f, 0.5f);
  Frames(3);
  gm->PauseGame();
  EXPECT_FALSE(sense->bulletTimeRoutine);
  EXPECT_FALSE(sense->isslow);
  sense->hitpause(55);
  sense->CMChangetoSlowMotionmode();
  sense->PlayRecoveringSlowMotion(0.3f, 1);
  sense->PlayBulletTime(nullptr, 0.15f, 0.15f, 0.5f);
  EXPECT_FALSE(sense->bulletTimeRoutine);
  Frames(5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  gm->ResumeGame();
  Frames(5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "nothing was left running to slow the game after the pause";
}

// A slow-down still under way when the game resumes goes on where the pause left it, and the scale
// comes back to full speed when it ends; one that ran out during the pause is gone.
TEST_F(CombatFeel, ResumingRestoresWhatTheRunningSlowDownsStillAsk) {
  sense->hitpause(55);  // 1 s of real time
  Frames(12);
  gm->PauseGame();
  Frames(12);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  gm->ResumeGame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f) << "the stop is not over yet";
  EXPECT_NEAR(FramesUntilFullSpeed(), 60 - 24, 2);

  sense->CMChangetoSlowMotionmode();
  gm->PauseGame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  gm->ResumeGame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f) << "the dash goes on slowed";
  sense->CMChangetoDefaultmode();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  sense->hitpause(11);  // 0.2 s
  gm->PauseGame();
  Frames(20);  // runs out while paused
  gm->ResumeGame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
