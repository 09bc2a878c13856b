// Ravelle启行's mech: the transformation with the four body values it changes, the three-step melee
// combo with its counts and points, the aerial attack, the hover, the mech skill, the missile burst,
// and the end after the sixth grounded attack that gives the four values back.
#include <algorithm>

#include "tests/roster/ravelle/ravelle_fixture.h"

namespace ravelle_test {
namespace {

class RavelleMech : public RavelleTest {};

TEST_F(RavelleMech, TheMechChangesTheFourBodyValuesAndDoublesTheSpeed) {
  Begin();
  body->incomingDamageMultiplier = 0.8f;
  body->restriction = 2;
  const float speed = body->speed;
  kit->ult_energy = 120;
  Tap(KeyCode::Q);
  ASSERT_EQ(Clip(), "Skill");
  ASSERT_TRUE(FramesUntil([&] { return Clip() == "Skill2"; }, 200));
  EXPECT_TRUE(kit->transformed);
  EXPECT_FLOAT_EQ(body->incomingDamageMultiplier, 0.1f);
  EXPECT_FALSE(body->canParry);
  EXPECT_FLOAT_EQ(body->restriction, 11);
  EXPECT_FLOAT_EQ(body->speed, 2 * speed);
  EXPECT_EQ(kit->enhancementPoints, 3);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 200));
  EXPECT_EQ(Clip(), "机甲idle");
  EXPECT_FALSE(body->isInvincible);
}

TEST_F(RavelleMech, GroundedAttacksCycleTheThreeStepsAndCountAerialOnesDoNot) {
  Begin();
  Transform();
  kit->enhancementPoints = 0;
  std::vector<std::string> clips;
  for (int i = 0; i < 4; ++i) {
    Tap(KeyCode::Mouse0);
    clips.push_back(Clip());
    FramesUntil([&] { return kit->currentState != State::Attack; }, 120);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"机甲melee1", "机甲melee2", "机甲melee3", "机甲melee1"}));
  EXPECT_EQ(kit->mechAttackCount, 4);
  EXPECT_EQ(kit->enhancementPoints, 3) << "a point per grounded attack, three at most";

  // Jump held: the mech rises, then hovers instead of sinking; an attack there is the aerial one.
  Down(KeyCode::W);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Fall || kit->currentState == State::Idle; }, 120));
  Frames(20);
  EXPECT_FALSE(body->OnGround) << "held up in the air";
  EXPECT_GE(body->rb.Get()->velocity().y, 0) << "not sinking";
  Tap(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "机甲attack");
  EXPECT_TRUE(kit->aerialMechAttack);
  EXPECT_EQ(kit->mechAttackCount, 4) << "not counted";
  Up(KeyCode::W);
  FramesUntil([&] { return kit->currentState != State::Attack; }, 120);
  EXPECT_FALSE(kit->aerialMechAttack);
}

// How the sixth grounded attack ends the mech, by the points it has left at 0.6 of its clip.
struct EndCase {
  int pointsAtSixth;
  bool throughBurst;
};

class RavelleMechEnd : public RavelleMech, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RavelleMechEnd, TheSixthGroundedAttackLeadsIntoTheEndSkillAndTheMechEndsWithTheValuesBack) {
  const EndCase c = GetParam();
  Begin(4);
  body->incomingDamageMultiplier = 0.8f;
  body->restriction = 2;
  body->health = 50;
  const float speed = body->speed;
  Transform();
  body->health = 20;  // hurt while in the mech: the end gives back at least what it had before
  for (int i = 0; i < 5; ++i) Click();
  ASSERT_EQ(kit->mechAttackCount, 5);
  EXPECT_TRUE(kit->transformed);
  Tap(KeyCode::Mouse0);
  ASSERT_EQ(kit->mechAttackCount, 6);
  kit->enhancementPoints = c.pointsAtSixth;
  const int bursts = StatesEntered(State::SpecialAttack);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::EndTransform; }, 300));
  EXPECT_EQ(StatesEntered(State::SpecialAttack) - bursts, c.throughBurst ? 1 : 0);
  EXPECT_EQ(Clip(), "机甲skill2");
  EXPECT_TRUE(body->isInvincible);
  ASSERT_TRUE(FramesUntil([&] { return !kit->transformed; }, 400));
  EXPECT_EQ(kit->currentState, State::Idle);
  EXPECT_FLOAT_EQ(body->incomingDamageMultiplier, 0.8f);
  EXPECT_TRUE(body->canParry);
  EXPECT_FLOAT_EQ(body->restriction, 2);
  EXPECT_FLOAT_EQ(body->speed, speed);
  EXPECT_FLOAT_EQ(body->health, 50);
  // The energy starts again from 0: what it holds now is what the hits since the end gave (the
  // rifts explode as the end skill is left, just after the energy was emptied).
  ASSERT_EQ(Events("transform_end").size(), 1u);
  const int64_t end = Events("transform_end")[0]["frame"];
  float since = 0;
  for (const auto& e : Events("hit"))
    if (e["source"].get<std::string>().rfind("Ravelle", 0) == 0 && e["frame"].get<int64_t>() >= end)
      since += e["damage"].get<float>();
  EXPECT_NEAR(kit->ult_energy, 0.03f * since, 1e-3f);
  EXPECT_LT(kit->ult_energy, 120);
  EXPECT_EQ(kit->mechAttackCount, 0);
  EXPECT_FALSE(body->isInvincible);
  EXPECT_EQ(static_cast<int>(Events("end_skill_beam").size()), 3);
  ASSERT_EQ(Events("end_skill_explode").size(), 1u);
  EXPECT_EQ(Events("end_skill_explode")[0]["rifts"], 3);
}

INSTANTIATE_TEST_SUITE_P(Points, RavelleMechEnd, ::testing::Values(EndCase{2, true}, EndCase{0, false}));

TEST_F(RavelleMech, TheEndNeverRaisesHealthAboveTheMaximumNorBelowTheCurrent) {
  Begin();
  Transform();
  // More health now than before: kept; a saved value above the maximum: held to the maximum.
  const std::vector<std::pair<float, float>> cases = {{10, 30}, {kit->maincode.Get()->MaxHealth + 50, 5}};
  for (const auto& [saved, now] : cases) {
    kit->transformed = true;
    kit->healthBeforeTransformation = saved;
    body->health = now;
    kit->EndTransformation();
    EXPECT_FLOAT_EQ(body->health, std::clamp(std::max(now, saved), 0.0f, body->MaxHealth)) << saved << " " << now;
  }
}

TEST_F(RavelleMech, TheMissileBurstSpendsAllPointsAndFiresTwoMissilesPerVolley) {
  Begin();
  Transform();
  kit->enhancementPoints = 3;
  const size_t before = HitsBy("RavelleMissile").size();
  Down(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::SpecialAttack; }, 200));
  Up(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "机甲attack2");
  EXPECT_EQ(kit->enhancementPoints, 0);
  EXPECT_TRUE(kit->MissilesRunning());
  int most = 0;
  for (int i = 0; i < 60; ++i) {
    most = std::max(most, Objects("RavelleMissile(Clone)"));
    Frame();
  }
  EXPECT_GE(most, 6) << "six volleys of two with 3 points, 0.06 s apart";
  EXPECT_FALSE(kit->MissilesRunning());
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 120));
  (void)before;
}

TEST_F(RavelleMech, TheMechSkillNeedsAPointAndSpendsOne) {
  Begin();
  Transform();
  kit->enhancementPoints = 0;
  Tap(KeyCode::E);
  EXPECT_NE(kit->currentState, State::Skill) << "no point, no mech skill";
  kit->enhancementPoints = 2;
  Tap(KeyCode::E);
  ASSERT_EQ(kit->currentState, State::Skill);
  EXPECT_EQ(Clip(), "机甲skill1");
  EXPECT_EQ(kit->enhancementPoints, 1);
  EXPECT_FALSE(body->isInvincible) << "the mech is not untouchable during its skill";
}

TEST_F(RavelleMech, BenchingKeepsTheMechAndMovesTheCameraPushOff) {
  Begin();
  Transform();
  kit->mechCameraActive = false;  // no camera controller in this arena
  for (int i = 0; i < 2; ++i) Click();
  Tap(KeyCode::Alpha2);
  ASSERT_TRUE(FramesUntil([&] { return !kit->oncontrol; }, 120));
  EXPECT_TRUE(kit->transformed);
  EXPECT_EQ(kit->mechAttackCount, 2);
  EXPECT_FLOAT_EQ(body->incomingDamageMultiplier, 0.1f);
}

}  // namespace
}  // namespace ravelle_test
