// The cloth components on small rigs: the segments a spring skirt makes and how they hang and
// snap; a Verlet hem that trails a body that turns and settles back; the Bézier line through its
// controls, its length limit and its wave; the deformer's shader values; and that no degenerate
// set-up (one segment, a paused frame, two points at one place, one line point) spoils a position.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "visuals/cloth/skirtbezier.h"
#include "visuals/cloth/skirtdeformer.h"
#include "visuals/cloth/skirtphysics.h"
#include "visuals/cloth/skirtverlet.h"

namespace {

using engine::Vec3;

// A division by zero or the normalising of a zero vector shows up as NaN or infinity, and NaN
// spreads to whatever is computed from it, so checking the final positions is enough to notice it.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The builders hand back components on active objects, and the tests set further fields before
// running the first frame. Table tests call SetUp once more per case, which resets the world, so
// nothing built for one case may be used in the next.
class SkirtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    // The time scale is a global setting which the paused case turns to 0. It is put back both
    // here and in TearDown, so a test that stops early cannot leave the next one with time
    // standing still.
    engine::Time::SetTimeScale(1);
    scene = engine::World::Get().CreateScene("Skirts");
    // A 1 x 0.5 unit skirt piece hanging from its top edge.
    sprite = engine::Sprite::Create(engine::Texture::FromRgba(16, 8, std::vector<uint8_t>(16 * 8 * 4, 255)), 0, 0, 16, 8,
                                    {0.5f, 1}, 16);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::World::Get().Reset();
  }
  SkirtPhysics* Physics(int count, Vec3 at = {0, 2, 0}) {
    engine::GameObject* o = scene->CreateObject("Skirt");
    o->transform()->SetPosition(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->color = {0.8f, 0.2f, 0.4f, 1};
    r->sortingLayerName = "Entity";
    auto* s = o->AddComponent<SkirtPhysics>();
    s->segmentCount = count;
    return s;
  }
  // A body with a hem of `links` free points hanging from a locked waist at its origin, all of them
  // under the body as a hero's template has them.
  SkirtVerlet* Hem(engine::GameObject* body, int links) {
    // This makes links + 1 points, 0.2 apart straight down, and locks the first. Three links
    // therefore start with the hem 0.6 below the waist. The order in the list is the order of the
    // chain: front is the waist and back the hem.
    auto* v = body->AddComponent<SkirtVerlet>();
    for (int i = 0; i <= links; ++i) {
      engine::GameObject* p = scene->CreateObject("Hem" + std::to_string(i), body);
      p->transform()->SetPosition(body->transform()->position() - Vec3{0, 0.2f * static_cast<float>(i), 0});
      v->points.push_back({p->transform(), {}, i == 0});
    }
    return v;
  }
  SkirtBezier* Bezier(const std::vector<Vec3>& controls) {
    engine::GameObject* o = scene->CreateObject("Cape");
    o->transform()->SetPosition({5, 5, 0});
    auto* line = o->AddComponent<engine::LineRenderer>();
    // The line holds local positions, so tests can compare them with the controls' own coordinates
    // although the object stands at (5, 5).
    line->useWorldSpace = false;
    auto* b = o->AddComponent<SkirtBezier>();
    for (const Vec3& c : controls) {
      engine::GameObject* k = scene->CreateObject("Control", o);
      k->transform()->SetLocalPosition(c);
      b->segments.push_back(k->transform());
    }
    // The wave depends on the time, so it is switched off to let the curve tests compare exact
    // numbers.
    b->enableWind = false;
    return b;
  }

  engine::Scene* scene = nullptr;
  std::shared_ptr<engine::Sprite> sprite;
};

// The share t runs from 0 at the top segment to 1 at the last, 7 / 7. Opacity falls with it from
// 0.6 to 0.3, and the width from 1 to the trail width of 0.8, which is where the factor 0.2 comes
// from.
TEST_F(SkirtTest, ASpringSkirtHangsFadingNarrowingCopiesOfItsSpriteAndHidesItsOwn) {
  SkirtPhysics* s = Physics(8);
  s->trailWidth = 0.8f;
  engine::World::Get().RunFrames(1);
  ASSERT_EQ(s->segments.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    engine::Transform* seg = s->segments[static_cast<size_t>(i)].transform.Get();
    ASSERT_TRUE(seg);
    const float t = static_cast<float>(i) / 7;
    EXPECT_EQ(seg->gameObject()->name(), "SkirtSegment_" + std::to_string(i));
    EXPECT_EQ(seg->gameObject()->parent(), s->gameObject());
    auto* r = seg->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(r->sprite(), sprite.get());
    EXPECT_NEAR(r->color.a, 0.6f - 0.3f * t, 1e-5f) << i;
    EXPECT_FLOAT_EQ(r->color.r, 0.8f) << "the own colour";
    EXPECT_EQ(r->sortingLayerName, "Entity");
    EXPECT_NEAR(seg->localScale().x, 1 - 0.2f * t, 1e-5f) << i;
    EXPECT_NEAR(s->segments[static_cast<size_t>(i)].width, 1 - 0.2f * t, 1e-5f);
    // Made down the sprite's height (half a unit) below the component.
    EXPECT_NEAR(s->segments[static_cast<size_t>(i)].targetPosition.y, 2 - 0.5f * t, 1e-5f) << i;
  }
  // The component's own sprite would otherwise be drawn on top of the copies that replace it.
  EXPECT_FALSE(s->GetComponent<engine::SpriteRenderer>()->enabled());
}

TEST_F(SkirtTest, ASpringSkirtSettlesInAChainBelowItsTopAndSnapsOnlyWithAPixelSize) {
  for (float pixelSize : {0.0625f, 0.0f}) {
    SetUp();
    // The start lies between grid lines, 0.03 / 0.0625 being 0.48, so positions on the grid can
    // only come from snapping.
    SkirtPhysics* s = Physics(4, {0.03f, 2.01f, 0});
    s->pixelSize = pixelSize;
    engine::World::Get().RunFrames(180);
    float above = 2.01f;
    bool offGrid = false;
    for (const SkirtPhysics::SkirtSegment& seg : s->segments) {
      const Vec3 p = seg.transform->position();
      ASSERT_TRUE(Finite(p));
      // The tolerance is a little over one pixel of 0.0625, because snapping may round a segment
      // up past the one above it.
      EXPECT_LT(p.y, above + 0.07f) << "each segment hangs at or below the one above it";
      EXPECT_NEAR(p.x, 0.03f, 0.1f) << "swaying a little about the top";
      above = p.y;
      // In units of pixels a snapped position is a whole number, so its distance from the nearest
      // integer tells whether it is on the grid. One segment off it sets the flag: with a pixel
      // size none may be, without one at least one must.
      const float gx = p.x / 0.0625f, gy = p.y / 0.0625f;
      if (std::abs(gx - std::round(gx)) > 1e-3f || std::abs(gy - std::round(gy)) > 1e-3f) offGrid = true;
    }
    EXPECT_LT(above, 2.01f - 0.3f) << "the chain reaches down";
    EXPECT_EQ(offGrid, pixelSize == 0) << "pixel size " << pixelSize;
  }
  // No size is set here, so the default applies. The x of 0.03125 is half a pixel and goes to 0,
  // the y of 0.09375 is one and a half and goes to 2 pixels, 0.125. The z is passed through
  // unrounded.
  EXPECT_EQ(Physics(1)->SnapToPixelGrid({0.03125f, 0.09375f, 7}), Vec3(0, 0.125f, 7)) << "halves go to the even texel";
}

TEST_F(SkirtTest, AVerletHemLagsABodyThatTurnsAndComesBackToRest) {
  engine::GameObject* body = scene->CreateObject("Heroine");
  SkirtVerlet* v = Hem(body, 3);
  engine::Transform* hem = v->points.back().transform.Get();
  // The offset is taken in world space. A local one would change sign when the body is mirrored,
  // and the two directions could no longer be compared.
  auto offset = [&] { return hem->position() - body->transform()->position(); };
  // The chain gets 240 frames to calm down before its rest offset is read, since the later checks
  // measure against that value with tolerances as small as 0.02.
  engine::World::Get().RunFrames(240);
  const Vec3 rest = offset();
  ASSERT_LT(rest.y, -0.3f) << "the hem hangs below the waist";
  ASSERT_NEAR(rest.x, 0, 0.05f);
  // Run right for half a second, then turn and run left: the hem swings out behind each way.
  float mostBehindLeft = 0, mostBehindRight = 0;
  for (int f = 0; f < 30; ++f) {
    body->transform()->Translate({0.12f, 0, 0});
    engine::World::Get().RunFrames(1);
    mostBehindLeft = std::min(mostBehindLeft, offset().x);
  }
  // The points are children of the body, so the negative scale alone throws them to the other side
  // of it. The simulation has to cope with that and still let the hem trail to the right in world
  // space.
  body->transform()->SetLocalScale({-1, 1, 1});  // the turn mirrors everything under the body
  for (int f = 0; f < 30; ++f) {
    body->transform()->Translate({-0.12f, 0, 0});
    engine::World::Get().RunFrames(1);
    mostBehindRight = std::max(mostBehindRight, offset().x);
  }
  EXPECT_LT(mostBehindLeft, rest.x - 0.05f) << "trailing left of the waist while running right";
  EXPECT_GT(mostBehindRight, rest.x + 0.05f) << "trailing right of the waist after the turn";
  // The body stands still from here on, so whatever swing remains must die down by itself.
  engine::World::Get().RunFrames(300);
  EXPECT_NEAR(offset().x, rest.x, 0.02f) << "at rest again once the body stands";
  EXPECT_NEAR(offset().y, rest.y, 0.02f);
  EXPECT_EQ(v->points.front().transform->position(), body->transform()->position()) << "the waist is held";
  // Put somewhere else (a respawn): the hem comes along instead of streaming across the screen.
  body->transform()->SetPosition({40, 3, 0});
  // A single frame has to be enough. A jump of this size, against 0.12 a frame while running, must
  // carry the whole chain along and not count as speed, or the hem would be left far behind.
  engine::World::Get().RunFrames(1);
  EXPECT_NEAR(offset().x, -rest.x, 0.05f) << "mirrored, as the body now faces";
  EXPECT_NEAR(offset().y, rest.y, 0.05f);
}

// A locked point must stay exactly where its transform is, even when someone else moves that
// transform, while its free neighbours adapt to it. The comparisons are exact on purpose, as a
// small correction by the links would already be wrong.
TEST_F(SkirtTest, LockedVerletPointsNeverMove) {
  engine::GameObject* body = scene->CreateObject("Heroine");
  SkirtVerlet* v = Hem(body, 3);
  v->points[2].locked = true;  // held in the middle as well
  const Vec3 held = v->points[2].transform->position();
  // The first frame lets the component start from the undisturbed chain; the point is moved after
  // that.
  engine::World::Get().RunFrames(1);
  v->points[2].transform->SetPosition(held + Vec3{1, 0, 0});  // stretch both of its links hard
  for (int f = 0; f < 60; ++f) {
    engine::World::Get().RunFrames(1);
    ASSERT_EQ(v->points[2].transform->position(), held + Vec3(1, 0, 0)) << f;
    ASSERT_EQ(v->points[0].transform->position(), Vec3(0, 0, 0)) << f;
  }
  // The held points are now at (0, 0) and (1, -0.4), about 1.08 apart, though the two links
  // between them were laid out over 0.4. The free point cannot satisfy both and ends up near the
  // middle, about 0.54 from either, hence the limit of 0.6.
  EXPECT_LT(Vec3::Distance(v->points[1].transform->position(), v->points[2].transform->position()), 0.6f)
      << "the free point between the two held ones was pulled towards them";
}

// The cases are functions because their objects must be built after the SetUp of their own turn.
// They return the positions to be checked, which can come from transforms or from a line.
TEST_F(SkirtTest, DegenerateSetUpsLeaveEveryPositionFinite) {
  struct Case {
    const char* what;
    std::function<std::vector<Vec3>()> run;
  };
  const Case cases[] = {
      {"a spring skirt of one segment",
       [&] {
         // A share along the chain worked out as i / (count - 1), like the i / 7 for eight
         // segments, would be 0 / 0 here.
         SkirtPhysics* s = Physics(1);
         engine::World::Get().RunFrames(10);
         return std::vector<Vec3>{s->segments.at(0).transform->position()};
       }},
      {"a Verlet hem in paused frames",
       [&] {
         engine::GameObject* body = scene->CreateObject("Heroine");
         SkirtVerlet* v = Hem(body, 2);
         engine::World::Get().RunFrames(2);
         // Paused frames last no time, so a speed found by dividing by the frame time would be
         // infinite. The body is moved during the pause to give such a division something to work
         // on, and two normal frames then show whether anything bad was stored.
         engine::Time::SetTimeScale(0);
         body->transform()->Translate({1, 0, 0});
         engine::World::Get().RunFrames(5);
         engine::Time::SetTimeScale(1);
         engine::World::Get().RunFrames(2);
         std::vector<Vec3> out;
         for (auto& p : v->points) out.push_back(p.transform->position());
         return out;
       }},
      {"two Verlet points at one place",
       [&] {
         engine::GameObject* body = scene->CreateObject("Heroine");
         SkirtVerlet* v = Hem(body, 2);
         // Gravity is switched off so that it cannot pull the two points apart. At distance zero
         // their link has no direction, and dividing by its length would give NaN.
         v->gravity = 0;
         v->points[2].transform->SetPosition(v->points[1].transform->position());
         engine::World::Get().RunFrames(3);
         std::vector<Vec3> out;
         for (auto& p : v->points) out.push_back(p.transform->position());
         return out;
       }},
      {"a Bézier line of one point",
       [&] {
         SkirtBezier* b = Bezier({{0, 0, 0}, {0, -1, 0}});
         // One point leaves no interval to divide the curve by, the same 0 / 0 as with a single
         // segment. The wind is turned on so that the wave is computed from that share as well.
         b->resolution = 1;
         b->enableWind = true;
         engine::World::Get().RunFrames(2);
         return b->GetComponent<engine::LineRenderer>()->positions;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::vector<Vec3> points = c.run();
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(points.empty()) << c.what;
    for (const Vec3& p : points) EXPECT_TRUE(Finite(p)) << c.what << ": " << p.x << ", " << p.y;
  }
}

// Five controls make two pieces, and t is shared equally between them: 0.75 is the middle of the
// second. That piece has just one control of its own, so the last is repeated to fill the cubic;
// at its middle the weights 1/8, 3/8, 3/8, 1/8 add up to 1/8 for P3 and 7/8 for P4.
TEST_F(SkirtTest, TheBezierLineRunsThroughItsControlsPieceByPiece) {
  const Vec3 a{0, 0, 0}, b{1, -1, 0}, c{0, -2, 0}, d{1, -3, 0}, e{2, -3.4f, 0};
  struct Case {
    const char* what;
    std::vector<Vec3> controls;
    float t;
    Vec3 expected;
  } cases[] = {
      {"two controls: a straight line", {a, b}, 0.25f, {0.25f, -0.25f, 0}},
      {"two controls clamp t", {a, b}, 1.5f, b},
      {"three: one quadratic curve", {a, b, c}, 0.5f, a * 0.25f + b * 0.5f + c * 0.25f},
      {"four: one cubic curve", {a, b, c, d}, 0.5f, (a + b * 3 + c * 3 + d) * 0.125f},
      {"four: the ends are the first and last controls", {a, b, c, d}, 1, d},
      {"five: the first piece ends on the fourth control", {a, b, c, d, e}, 0.5f, d},
      {"five: the second piece is P3 P4 P4 P4", {a, b, c, d, e}, 0.75f, d * 0.125f + e * 0.875f},
  };
  for (const auto& k : cases) {
    SetUp();
    SkirtBezier* s = Bezier(k.controls);
    s->maxSegmentLength = 0;
    // The point is asked for directly and no frame is run, so this checks the curve alone, apart
    // from drawing.
    const Vec3 p = s->GetPointOnMultiSegmentBezier(k.t);
    EXPECT_NEAR(p.x, k.expected.x, 1e-4f) << k.what;
    EXPECT_NEAR(p.y, k.expected.y, 1e-4f) << k.what;
  }
}

// Links are shortened from the top down, each measured from the already corrected control above.
// The first goes from (0, -2) to (0, -0.5); seen from there the second lies 3 units to the right
// and is brought to 0.5. Measured from the old (0, -2) it would end up in another direction.
TEST_F(SkirtTest, TheBezierLinePullsInOverlongLinksAndDrawsItsPointsAfterAnimation) {
  SkirtBezier* s = Bezier({{0, 0, 0}, {0, -2, 0}, {3, -0.5f, 0}});
  s->resolution = 5;
  engine::World::Get().RunFrames(1);
  EXPECT_EQ(s->segments[1]->localPosition(), Vec3(0, -0.5f, 0));
  EXPECT_EQ(s->segments[2]->localPosition(), Vec3(0.5f, -0.5f, 0)) << "pulled in from where the first was moved to";
  const auto& line = s->GetComponent<engine::LineRenderer>()->positions;
  ASSERT_EQ(line.size(), 5u);
  EXPECT_EQ(line.front(), Vec3(0, 0, 0));
  EXPECT_EQ(line.back(), Vec3(0.5f, -0.5f, 0));
  // With five points the third is at t 0.5, where a quadratic weighs its controls 1/4, 1/2 and
  // 1/4. That makes (0.125, -0.375).
  const Vec3 mid = Vec3{0, 0, 0} * 0.25f + Vec3{0, -0.5f, 0} * 0.5f + Vec3{0.5f, -0.5f, 0} * 0.25f;
  EXPECT_NEAR(line[2].x, mid.x, 1e-5f);
  EXPECT_NEAR(line[2].y, mid.y, 1e-5f);
}

// The wave's axis is at right angles to the wind, whatever its strength, and is the same for wind
// blowing up or down. Without a direction there is nothing to be at right angles to, and the y
// axis is used.
TEST_F(SkirtTest, TheWaveRunsAcrossTheWindAndGrowsTowardsTheHem) {
  struct Case {
    Vec3 wind;
    Vec3 axis;
  } cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}}, {{0, -3, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    // The component is used without an object or a scene, which works as long as the wave needs no
    // more than its own fields and the clock.
    SkirtBezier s;
    s.windDirection = c.wind;
    s.windStrength = 0.5f;
    const float time = engine::Time::time();
    const float t = 0.3f;
    // The point passed in is deliberately far from the origin: what comes back is just the offset,
    // not the point with the offset added.
    const Vec3 offset = s.ApplyWindEffect(t, {7, 7, 7});
    // One full wave fits along the line, and the factor t makes it grow from nothing at the waist.
    // At t 0.3 and strength 0.5 it reaches at most 0.15.
    const float wave = std::sin(t * 2 * 3.14159265f + time * s.windFrequency) * 0.5f * t;
    EXPECT_NEAR(offset.x, c.axis.x * wave, 1e-5f) << c.wind.x << ", " << c.wind.y;
    EXPECT_NEAR(offset.y, c.axis.y * wave, 1e-5f) << c.wind.x << ", " << c.wind.y;
    EXPECT_EQ(s.ApplyWindEffect(0, {}), Vec3(0, 0, 0)) << "still at the waist";
  }
}

TEST_F(SkirtTest, TheDeformerGivesItsShaderTheFourControlsWorldPositions) {
  engine::GameObject* o = scene->CreateObject("Skirt");
  // The object stays inactive until all four controls are assigned, so the component cannot start
  // with some of them unset.
  o->SetActive(false);
  o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  auto* d = o->AddComponent<SkirtDeformer>();
  engine::Ref<engine::Transform>* controls[] = {&d->p0, &d->p1, &d->p2, &d->p3};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* k = scene->CreateObject("P" + std::to_string(i), o);
    k->transform()->SetLocalPosition({static_cast<float>(i), -1, 0});
    *controls[i] = k->transform();
  }
  o->SetActive(true);
  // Moving the object after activation shows that the values are taken when the frame runs and are
  // in world space: P2, at local (2, -1), must arrive as (12, 1, 0, 0).
  o->transform()->SetPosition({10, 2, 0});
  engine::World::Get().RunFrames(1);
  ASSERT_EQ(d->mat, o->GetComponent<engine::SpriteRenderer>()->material()) << "the renderer's own instance";
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(d->mat->GetVector("_P" + std::to_string(i)), engine::Vec4(10 + static_cast<float>(i), 1, 0, 0)) << i;
}

}  // namespace
