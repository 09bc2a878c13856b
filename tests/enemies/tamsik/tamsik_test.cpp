// The patrolling shooter made from its template: its patrol between the markers it reads and
// removes, walks of at most 3 s and pauses of 1 s, and, roused, its bursts of one or two energy
// balls of random elements, fired only in pauses, a second between bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "enemies/tamsik/tamsik.h"
#include "tests/enemies/enemy_fixture.h"

namespace {

using E = Mainbehavier::Element;

class TamsikTest : public enemy_test::EnemyScene {
 protected:
  Tamsik* MakeTamsik(float x = 0) {
    tamsik = Spawn<Tamsik>("Tamsik", x);
    Steps(1);
    return tamsik;
  }
  // The balls fired so far, in the order they were made.
  [[nodiscard]] std::vector<射弹移动轨迹*> Balls() const {
    std::vector<射弹移动轨迹*> out;
    for (auto* p : engine::FindObjectsOfType<射弹移动轨迹>())
      if (p->gameObject()->name() == "TamsikBall(Clone)") out.push_back(p);
    return out;
  }

  Tamsik* tamsik = nullptr;
};

TEST_F(TamsikTest, ItReadsItsMarkersRemovesThemAndPatrolsBetweenThem) {
  ASSERT_NE(MakeTamsik(2), nullptr);
  // The template's markers sit 4 either side of it (mirrored with the template).
  EXPECT_FLOAT_EQ(tamsik->leftx, 2 - 4);
  EXPECT_FLOAT_EQ(tamsik->leftx2, 2 + 4);
  Steps(1);
  EXPECT_FALSE(tamsik->pointleft) << "the markers are gone";
  EXPECT_FALSE(tamsik->pointright);
  float lowest = 2, highest = 2, longestWalk = 0, walkStart = 0;
  bool walking = false;
  for (int i = 0; i < 50 * 30; ++i) {
    Steps(1);
    const float x = tamsik->transform()->position().x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    if (tamsik->walking && !walking) walkStart = static_cast<float>(i);
    if (!tamsik->walking && walking) longestWalk = std::max(longestWalk, (static_cast<float>(i) - walkStart) * enemy_test::kStep);
    walking = tamsik->walking;
    ASSERT_GE(tamsik->destination.x, -2 - 1e-4f);
    ASSERT_LE(tamsik->destination.x, 6 + 1e-4f);
  }
  EXPECT_LT(lowest, 0.5f) << "it wandered left";
  EXPECT_GT(highest, 3.5f) << "and right";
  EXPECT_LE(longestWalk, 3.05f) << "no walk longer than 3 s";
  EXPECT_GT(longestWalk, 0);
}

// Markers at one x: it walks there and pauses; a destination it cannot reach (here a wall in the way)
// ends the walk after 3 s. A missing marker stands for its own x.
TEST_F(TamsikTest, AWalkEndsNearItsPointOrAfterThreeSeconds) {
  Wall({3, 1}, {0.5f, 4});
  tamsik = Spawn<Tamsik>("Tamsik", 0);
  tamsik->pointright.Reset();  // content that names no right marker
  tamsik->pointleft->transform()->SetPosition({8, 0, 0});
  Steps(2);
  EXPECT_FLOAT_EQ(tamsik->leftx, 8);
  EXPECT_FLOAT_EQ(tamsik->leftx2, 0) << "a missing marker: its own x";
  int walkSteps = 0, longest = 0;
  for (int i = 0; i < 50 * 12; ++i) {
    Steps(1);
    walkSteps = tamsik->walking ? walkSteps + 1 : 0;
    longest = std::max(longest, walkSteps);
    EXPECT_LT(tamsik->transform()->position().x, 3) << "the wall holds it";
  }
  EXPECT_GE(longest, 140) << "it tried";
  EXPECT_LE(longest, 152) << "for 3 s at most";
}

TEST_F(TamsikTest, WithoutATargetItNeverShoots) {
  MakeTamsik();
  Foe(-5);
  Steps(50 * 10);
  EXPECT_TRUE(Balls().empty());
  EXPECT_TRUE(tamsik->peace);
}

// Roused, it fires bursts of one or two balls (a burst is the balls between two pauses of a second),
// only while pausing, each ball of one of the seven elements, all seven turning up over a fight.
TEST_F(TamsikTest, RousedItFiresBurstsOfOneOrTwoBallsOfRandomElements) {
  engine::Random::InitState(5);
  MakeTamsik(0);
  Mainbehavier* foe = Foe(-6);
  Steps(1);
  std::vector<int> shotSteps;
  std::multiset<E> elements;
  size_t seen = 0;
  for (int i = 0; i < 50 * 60; ++i) {
    Rouse(tamsik);
    Steps(1);
    const auto balls = Balls();
    for (size_t k = seen; k < balls.size(); ++k) {
      shotSteps.push_back(i);
      elements.insert(balls[k]->CurrentElement);
      EXPECT_EQ(balls[k]->tags, "TK");
      EXPECT_FLOAT_EQ(balls[k]->speed, 7);
      EXPECT_FALSE(tamsik->walking) << "shots come only in pauses";
      const float dy = balls[k]->transform()->position().y - tamsik->transform()->position().y;
      EXPECT_NEAR(dy, 0.5f, 0.3f) << "half a unit up";
    }
    seen = balls.size();
  }
  ASSERT_GE(shotSteps.size(), 12u);
  // Bursts: shots closer than a second belong to one burst.
  std::vector<int> burst{1};
  for (size_t i = 1; i < shotSteps.size(); ++i) {
    if (shotSteps[i] - shotSteps[i - 1] < 50) ++burst.back();
    else burst.push_back(1);
  }
  bool sawOne = false, sawTwo = false;
  for (int b : burst) {
    EXPECT_GE(b, 1);
    EXPECT_LE(b, 2) << "never more than two balls in a burst";
    sawOne = sawOne || b == 1;
    sawTwo = sawTwo || b == 2;
  }
  EXPECT_TRUE(sawOne);
  EXPECT_TRUE(sawTwo);
  const std::set<E> kinds(elements.begin(), elements.end());
  EXPECT_EQ(kinds, (std::set<E>{E::火, E::水, E::冰, E::雷, E::风, E::岩, E::草})) << "each of the seven, never 无";
  EXPECT_LT(foe->health, 5000) << "the balls reach their target";
}

// A target gone between the start of the shooting clip and the ball: the ball flies the way the
// Tamsik faces, and the Tamsik walks on.
TEST_F(TamsikTest, ABallWhoseTargetWentFliesTheWayItFaces) {
  MakeTamsik(0);
  Mainbehavier* foe = Foe(-6);
  Steps(1);
  Rouse(tamsik);
  Steps(1);
  ASSERT_TRUE(tamsik->Target);
  engine::Destroy(foe->gameObject());
  Steps(1);
  tamsik->walkable = false;  // the clip under way
  tamsik->ability1();
  const auto balls = Balls();
  ASSERT_EQ(balls.size(), 1u);
  EXPECT_FLOAT_EQ(balls[0]->angle, tamsik->direction < 0 ? 180 : 0);
  EXPECT_TRUE(tamsik->walkable);
}

}  // namespace
