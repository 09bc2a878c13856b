// Kaltheri's charge and ultimates as a player meets them: below half health the charge hovers and
// calls a clone onto the hero every second from 2 s on, and the fourth clone killed stuns the boss
// at once; ULT2 calls a clone at once and then every 0.4 s for 2 s, 1 right of the hero, then 1
// left, in turn; ULT stands beside the hero and leaves the camera to it.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/enemies/kaltheri/kaltheri_fixture.h"

namespace kaltheri_test {
namespace {

class KaltheriCharge : public KaltheriHall {
 protected:
  // The boss roused with the hero 6 to her left, below half health when `belowHalf`, not yet
  // charging.
  Kaltheri* RousedBoss(bool belowHalf) {
    hero = Hero(-6);
    Kaltheri* boss = Boss(0);
    Frames(2);
    Body(boss)->anger = 10;
    boss->halfhealth = belowHalf;
    Frames(1);
    return boss;
  }
};

constexpr float kStep = 0.02f;

TEST_F(KaltheriCharge, BelowHalfHealthTheChargeCallsACloneEverySecondFromTwoSecondsOn) {
  Kaltheri* boss = RousedBoss(true);
  const engine::Vec3 start = boss->transform()->position();
  boss->SwitchState(State::Charging);
  const float t0 = engine::Time::time();
  ASSERT_FALSE(camera->Tlist.empty());
  EXPECT_EQ(camera->Tlist.front().Get(), boss->transform()) << "the camera takes the boss first";
  float highest = start.y;
  bool stillFollowedAt2 = false;
  const std::vector<Arrival> clones = Watch(6.5f, [&] {
    highest = std::max(highest, boss->transform()->position().y);
    if (engine::Time::time() - t0 > 2.1f && !camera->Tlist.empty())
      stillFollowedAt2 |= camera->Tlist.front().Get() == boss->transform();
    return true;
  });
  EXPECT_EQ(boss->currentState, State::Charging);
  ASSERT_EQ(clones.size(), 5u) << "at 2, 3, 4, 5 and 6 s";
  for (size_t i = 0; i < clones.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(clones[i].time - t0, 2.0f + static_cast<float>(i), 2 * kStep + 1.0f / 60);
    EXPECT_NEAR(clones[i].position.x, hero->transform()->position().x, 0.3f) << "right on the hero";
    EXPECT_TRUE(clones[i].state == State::SplitAttack || clones[i].state == State::SplitAttack2);
    EXPECT_FLOAT_EQ(Body(clones[i].clone.Get())->health, Body(clones[i].clone.Get())->MaxHealth);
  }
  EXPECT_GT(highest, start.y + 0.5f) << "it rose toward its hover 4 above where it began";
  EXPECT_LT(highest, start.y + 4.01f);
  EXPECT_FALSE(stillFollowedAt2) << "from 2 s on the camera is the hero's again";
  EXPECT_FALSE(boss->following);
}

TEST_F(KaltheriCharge, TheFourthCloneKilledDuringTheChargeStunsTheBossAtOnce) {
  Kaltheri* boss = RousedBoss(true);
  boss->SwitchState(State::Charging);
  int killed = 0;
  State afterThird = State::Idle;
  Watch(7, [&] {
    for (Kaltheri* c : Clones())
      if (c->gameObject()->activeSelf() && Body(c)->health > 0 && c->statetimer > 0.2f && killed < 4) {
        if (killed == 3) afterThird = boss->currentState;
        Body(c)->gethit(1000, 1, 0, Mainbehavier::Element::无);
        ++killed;
        Frames(1);  // its death is handled in this frame
        if (killed == 4) return false;
      }
    return true;
  });
  ASSERT_EQ(killed, 4);
  EXPECT_EQ(afterThird, State::Charging) << "three kills are not enough";
  Frames(2);  // the next physics step sees the fourth
  EXPECT_EQ(boss->currentState, State::GetStunk);
  EXPECT_EQ(boss->destroycount, 0) << "counted afresh at the next charge";
  EXPECT_FALSE(boss->following);
  EXPECT_EQ(boss->GetComponent<engine::Animator>()->GetCurrentStateName(0), "KaltheriGetHit");
}

TEST_F(KaltheriCharge, AboveHalfHealthClonesComeOnlyFromTheClipAndKillsDoNotStun) {
  Kaltheri* boss = RousedBoss(false);
  boss->SwitchState(State::Charging);
  const float t0 = engine::Time::time();
  std::vector<Arrival> clones = Watch(3.3f, [&] {
    for (Kaltheri* c : Clones())
      if (c->gameObject()->activeSelf() && Body(c)->health > 0) Body(c)->health = 0;
    return true;
  });
  ASSERT_EQ(clones.size(), 2u) << "the clip's two calls, at 1 s and 2 s";
  EXPECT_NEAR(clones[0].time - t0, 1, 0.05f);
  EXPECT_NEAR(clones[1].time - t0, 2, 0.05f);
  const engine::Vec3 me = boss->transform()->position();
  EXPECT_LT(clones[0].position.x, me.x - 1) << "two thirds of the way to the hero";
  EXPECT_GT(clones[0].position.x, hero->transform()->position().x);
  EXPECT_EQ(boss->currentState, State::Charging) << "no stun above half health";
  Seconds(0.4f);
  EXPECT_EQ(boss->currentState, State::ULT2) << "the charge ends in ULT2 above half health";
}

TEST_F(KaltheriCharge, ULT2CallsACloneAtOnceThenEveryPointFourSecondsRightAndLeftInTurn) {
  Kaltheri* boss = AwakeBoss(0, -6, State::Idle);
  Frames(1);
  boss->SwitchState(State::ULT2);
  const float t0 = engine::Time::time();
  const std::vector<Arrival> clones = Watch(2.4f);
  ASSERT_EQ(clones.size(), 5u) << "at 0, 0.4, 0.8, 1.2 and 1.6 s; none after 2 s";
  const float hx = hero->transform()->position().x;
  for (size_t i = 0; i < clones.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(clones[i].time - t0, 0.4f * static_cast<float>(i), 2 * kStep + 1.0f / 60);
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    // (seen a frame after it came: its lunge may have begun)
    EXPECT_NEAR(clones[i].position.x, hx + side, 0.3f) << "1 to the right first, then to the left";
    EXPECT_EQ(clones[i].state, State::SplitAttack3);
    EXPECT_EQ(clones[i].direction, -side) << "facing the hero";
  }
}

TEST_F(KaltheriCharge, AChargeEndingInULTLeavesTheCameraToTheHeroAndStandsBesideIt) {
  hero = Hero(-6);
  camera->Tlist = {hero->transform()};
  Kaltheri* boss = Boss(0);
  Frames(2);
  Body(boss)->anger = 10;
  boss->halfhealth = true;
  Frames(1);
  boss->SwitchState(State::Charging);
  Seconds(1);
  boss->AnimTrigger(State::Charging);  // the clip's end of the charge
  EXPECT_EQ(boss->currentState, State::ULT);
  Frames(2);
  ASSERT_FALSE(camera->Tlist.empty());
  EXPECT_EQ(camera->Tlist.front().Get(), hero->transform()) << "the hero is the camera's first again";
  EXPECT_EQ(camera->Tlist.size(), 1u);
  EXPECT_NEAR(boss->transform()->position().x, hero->transform()->position().x + 1, 0.01f) << "beside the hero";
  bool cloneInULT = false;
  for (Kaltheri* c : Clones()) cloneInULT |= c->gameObject()->activeSelf() && c->currentState == State::ULT;
  EXPECT_TRUE(cloneInULT) << "the ultimate's clone stands where the boss does";
  for (int f = 0; f < 180 && boss->currentState == State::ULT; ++f) Frames(1);
  EXPECT_EQ(boss->currentState, State::Idle) << "its clip ends the ultimate";
  EXPECT_FALSE(Body(boss)->isInvincible);
  EXPECT_FLOAT_EQ(Body(boss)->rb->gravityScale(), 7) << "back on the ground";
}

}  // namespace
}  // namespace kaltheri_test
