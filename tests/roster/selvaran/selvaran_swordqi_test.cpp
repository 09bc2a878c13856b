// The sword-qi stream configuring the particle system beside it: the bounds its fields are held
// to, the particle budget, swords flying along the travel direction (and turning with it), and the
// fade pass every particle and trail follows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "roster/selvaran/selvaran_swordqi.h"

namespace {

using Qi = Selvaran剑气特效;

// Tests that go through several streams call SetUp again by hand; it resets the world first, so
// nothing of an earlier case lives on. The particle system pointer belongs to the stream made
// last.
class SwordQi : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("sword-qi");
  }
  void TearDown() override { engine::World::Get().Reset(); }
  // A stream made inactive, tuned by `tune`, then switched on.
  Qi* Make(const std::function<void(Qi&)>& tune = {}) {
    engine::GameObject* o = scene->CreateObject("Qi");
    // The object stays inactive until the particle system is beside the stream and `tune` has run,
    // so the stream is first enabled with its final fields.
    o->SetActive(false);
    ps = o->AddComponent<engine::ParticleSystem>();
    Qi* qi = o->AddComponent<Qi>();
    if (tune) tune(*qi);
    o->SetActive(true);
    return qi;
  }
  static void Frames(int n) { engine::World::Get().RunFrames(n); }

  engine::Scene* scene = nullptr;
  engine::ParticleSystem* ps = nullptr;
};

TEST_F(SwordQi, ItsFieldsAreHeldToTheirBoundsAndTheBudgetFollowsTheFlightTime) {
  struct Case {
    const char* what;
    std::function<void(Qi&)> tune;
    float flight;
    engine::Vec2 size;
    int budget;
  };
  // A speed of 0 counts as 0.01, so 12 units take 1200 s, and a rate of 0 counts as 0.1 swords a
  // second; the budget is then 1200 * 0.1 * 2 + 8 = 248. Without distance the flight is about
  // 0.0006 s, and the budget stops at 16. An upside-down size range keeps its first value and
  // lifts the second to it.
  const Case cases[] = {
      {"the defaults", {}, 12.0f / 18, {0.18f, 0.28f}, 32},
      {"no speed, the slowest stream", [](Qi& q) { q.speed = 0; q.swordsPerSecond = 0; }, 12 / 0.01f, {0.18f, 0.28f},
       static_cast<int>(std::ceil(1200 * 0.1f * 2)) + 8},
      {"a size range upside down", [](Qi& q) { q.sizeRange = {0.5f, 0.2f}; }, 12.0f / 18, {0.5f, 0.5f}, 32},
      {"a negative smallest size", [](Qi& q) { q.sizeRange = {-1, 0.3f}; }, 12.0f / 18, {0.001f, 0.3f}, 32},
      {"no distance", [](Qi& q) { q.travelDistance = 0; }, 0.01f / 18, {0.18f, 0.28f}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Qi* qi = Make(c.tune);
    // The margin is relative because the flights run from about 0.0006 s to 1200 s, and no fixed
    // one would suit both.
    EXPECT_NEAR(qi->FlightTime(), c.flight, c.flight * 1e-5f);
    EXPECT_NEAR(ps->startLifetime.min, c.flight, c.flight * 1e-5f);
    EXPECT_FLOAT_EQ(ps->duration, std::max(0.05f, c.flight));
    EXPECT_FLOAT_EQ(ps->startSize.min, c.size.x);
    EXPECT_FLOAT_EQ(ps->startSize.max, c.size.y);
    EXPECT_EQ(ps->maxParticles, c.budget);
  }
  SetUp();
  Qi* one = Make([](Qi& q) { q.visibilityCurve = {{0, 1}}; });
  EXPECT_EQ(one->visibilityCurve.size(), 4u) << "a curve of one key is the default curve";
}

TEST_F(SwordQi, SwordsAreBornOnALineAndFlyAlongTheTravelDirectionPointingThatWay) {
  Make([](Qi& q) { q.travelAngle = 90; });
  ASSERT_FALSE(ps->particles().empty()) << "prewarmed: the stream starts full";
  EXPECT_NEAR(ps->velocityOverLifetime.x, 0, 1e-4f);
  EXPECT_NEAR(ps->velocityOverLifetime.y, 18, 1e-4f);
  EXPECT_FLOAT_EQ(ps->startRotation.min, 180) << "the sword picture turned along its flight";
  for (const auto& p : ps->particles()) EXPECT_LE(std::fabs(p.position.y - p.age * 18), 0.02f) << "up at 18";
  for (const auto& p : ps->particles()) EXPECT_LE(std::fabs(p.position.x), 1.01f) << "born on a line 2 long across";
  EXPECT_TRUE(ps->trailsEnabled);
}

TEST_F(SwordQi, AStreamThatTurnsFollowsThePlaybackTime) {
  Qi* qi = Make([](Qi& q) { q.rotationSpeed = 90; });
  Frames(30);
  // The angle is expected from the particle system's own clock, not from the frame count: a clock
  // at 0.5 s means 45 degrees of travel and a sword facing 135.
  const float a = 90 * ps->time();
  EXPECT_NEAR(qi->GetCurrentTravelAngle(), a, 1e-3f);
  EXPECT_NEAR(qi->SwordFacingAngle(), a + 90, 1e-3f);
  EXPECT_NEAR(ps->boxRotation, a, 1e-3f);
}

TEST_F(SwordQi, OnePassFadesInHoldsAndFadesOutThenTheStreamFliesOnUnseen) {
  Qi* qi = Make();
  EXPECT_FLOAT_EQ(ps->tint.a, 0) << "a pass starts unseen";
  struct Mark {
    float seconds;
    float alpha;
  };
  // A pass lasts 1.2 s, so the curve's keys at 0.2 and 0.72 fall at 0.24 s and 0.864 s. The marks
  // at 0.12 s and 1.032 s are halfway up and halfway down, and 1.22 s is past the end.
  const Mark marks[] = {{0.12f, 0.5f}, {0.24f, 1}, {0.5f, 1}, {0.864f, 1}, {1.032f, 0.5f}, {1.22f, 0}};
  float done = 0;
  for (const Mark& m : marks) {
    // Each stretch is rounded to whole frames, so the stream is slightly off the mark's time. That
    // is why the mark's alpha gets a margin of 0.05, while the strict check uses the stream's own
    // time.
    Frames(static_cast<int>(std::lround((m.seconds - done) * 60)));
    done = m.seconds;
    SCOPED_TRACE(m.seconds);
    const float expected = Qi::EvaluateCurve(qi->visibilityCurve, std::min(1.0f, qi->visibilityTime / 1.2f));
    EXPECT_NEAR(ps->tint.a, m.alpha, 0.05f) << "near the curve's value at this time";
    EXPECT_NEAR(ps->tint.a, qi->visibilityPlaying ? expected : 0, 1e-5f);
    EXPECT_FLOAT_EQ(ps->startColor.a, ps->tint.a);
    EXPECT_FLOAT_EQ(ps->trailColor.a, ps->tint.a);
  }
  EXPECT_FALSE(qi->visibilityPlaying);
  EXPECT_TRUE(ps->isPlaying()) << "the stream goes on";
  qi->SetVisibility(2);
  EXPECT_FLOAT_EQ(ps->tint.a, 1);
  qi->SetVisibility(-1);
  EXPECT_FLOAT_EQ(ps->tint.a, 0);

  qi->gameObject()->SetActive(false);
  qi->gameObject()->SetActive(true);
  EXPECT_TRUE(qi->visibilityPlaying) << "enabled again: a new pass";
  EXPECT_FLOAT_EQ(qi->visibilityTime, 0);
}

TEST_F(SwordQi, TheCurveIsSmoothBetweenItsKeys) {
  // At 0.05 the first rise is a quarter done: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625. At 0.86 the fall
  // is half done, which gives 0.5. Times outside the keys take the value of the nearest end key.
  const std::vector<engine::Vec2> keys{{0, 0}, {0.2f, 1}, {0.72f, 1}, {1, 0}};
  EXPECT_FLOAT_EQ(Qi::EvaluateCurve(keys, -1), 0);
  EXPECT_NEAR(Qi::EvaluateCurve(keys, 0.05f), 0.15625f, 1e-5f) << "flat tangents: a smoothstep";
  EXPECT_FLOAT_EQ(Qi::EvaluateCurve(keys, 0.5f), 1);
  EXPECT_NEAR(Qi::EvaluateCurve(keys, 0.86f), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(Qi::EvaluateCurve(keys, 2), 0);
}

}  // namespace
