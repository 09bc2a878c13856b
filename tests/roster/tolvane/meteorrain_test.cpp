// The meteor rain's volleys: how many a budget gives, when they fall, and that the rain ends with
// its hero.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "roster/tolvane/meteorrain.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class MeteorRainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("rain-test");
    owner = scene->CreateObject("GameManager");
    hero = scene->CreateObject("Tolvane");
  }
  void TearDown() override { engine::World::Get().Reset(); }
  // Steps whole frames, rounded to the nearest so that float error cannot drop one: 0.45 s is 27
  // frames, 0.1 s is 6.
  static void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) engine::World::Get().Frame(kFrame);
  }

  engine::Scene* scene = nullptr;
  engine::GameObject* owner = nullptr;
  engine::GameObject* hero = nullptr;
};

// Counted by repeated subtraction in double precision, 2 would give 11 volleys.
TEST_F(MeteorRainTest, ABudgetOfTwoGivesTenVolleys) {
  struct Case {
    float budget;
    int volleys;
  };
  // One volley per 0.2 of budget, a started share counting whole: 0.3 / 0.2 = 1.5 gives 2, and
  // 0.05 still gives 1. Zero or less gives none.
  for (const Case& c : {Case{2, 10}, Case{1, 5}, Case{0.3f, 2}, Case{0.2f, 1}, Case{0.05f, 1}, Case{0, 0}, Case{-1, 0}}) {
    EXPECT_EQ(meteor_rain::VolleysFor(c.budget), c.volleys) << c.budget;
  }
}

TEST_F(MeteorRainTest, VolleysStartAfterHalfASecondComeEveryTenthAndStopWithTheHero) {
  int volleys = 0;
  auto* host = owner->transform();
  host->StartRoutine(meteor_rain::Rain(hero, 2, [&volleys] { ++volleys; }));
  Seconds(0.45f);
  EXPECT_EQ(volleys, 0) << "the first volley waits half a second";
  Seconds(0.1f);
  EXPECT_EQ(volleys, 1);
  // The tenth volley is due at 0.5 + 9 x 0.1 = 1.4 s; running to 2.55 s also shows that no
  // eleventh comes.
  Seconds(2);
  EXPECT_EQ(volleys, 10) << "and there are ten, 20 meteors";

  volleys = 0;
  host->StartRoutine(meteor_rain::Rain(hero, 2, [&volleys] { ++volleys; }));
  // Stops mid-rain, with volleys due at 0.5, 0.6 and 0.7 s and the rest still to come.
  Seconds(0.75f);
  const int before = volleys;
  EXPECT_GT(before, 0);
  // The routine runs on the owner, which lives on, so the rain itself has to notice that the hero
  // is gone.
  engine::Destroy(hero);
  Seconds(2);
  EXPECT_EQ(volleys, before) << "none once the hero is gone";
}

}  // namespace
