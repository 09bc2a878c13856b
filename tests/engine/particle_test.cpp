// The particle system: emission (rate and bursts), start values, shapes (the sprite shape
// included), spaces, the over-lifetime modules, stopping, its own random numbers, and (with a
// display) drawing a whole system in one batch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/hidden_window.h"

using namespace engine;

namespace {

// Gives each test an empty world holding one scene, and a way to run it by the clock. Make builds
// a system on an inactive object, the test sets its fields, Go activates the object, and Seconds
// then steps whole frames. Settings that matter from the first moment, such as bursts and prewarm,
// therefore have to be set between Make and Go.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    scene = World::Get().CreateScene("particles");
  }
  void TearDown() override { World::Get().Reset(); }

  // A system that emits only what a test asks for: no rate, straight up, no spread.
  ParticleSystem* Make(const std::string& name = "Fx", Vec3 at = {}) {
    GameObject* o = scene->CreateObject(name);
    o->transform()->SetPosition(at);
    // Inactive before the component is added, so the system meets its first active moment only in
    // Go, with the test's settings in place.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->coneAngle = 0;
    ps->radius = 0;
    // Longer than any run that keeps this default (the longest is 1.6 s), so no particle dies and
    // particleCount() equals the number born.
    ps->startLifetime = 10;
    return ps;
  }
  static void Go(ParticleSystem* ps) { ps->gameObject()->SetActive(true); }
  // Counts 60 frames to the second and rounds to the nearest whole frame: 0.35 s is 21 frames,
  // 0.05 s is 3.
  void Seconds(float s) { World::Get().RunFrames(static_cast<int>(std::lround(s * 60))); }

  Scene* scene = nullptr;
};

TEST_F(ParticleTest, BurstsFireAtTheirTimeForTheirCyclesAndAgainEachLoop) {
  struct Case {
    const char* what;
    // The rows give time, count, cycles, interval and probability. Three cycles of 5 at 0, 0.1 and
    // 0.2 s make 15 by 0.35 s. A 0.5 s loop run for 1.6 s starts at 0, 0.5, 1.0 and 1.5 s, so 4 a
    // loop makes 16.
    ParticleBurst burst;
    float duration;
    bool looping;
    float after;
    int expected;
  } cases[] = {
      {"one burst at the start", {0, 12, 1, 0.01f, 1}, 1, false, 0.05f, 12},
      {"a burst later on", {0.5f, 7, 1, 0.01f, 1}, 1, false, 0.4f, 0},
      {"three cycles", {0, 5, 3, 0.1f, 1}, 1, false, 0.35f, 15},
      {"looping repeats it", {0, 4, 1, 0.01f, 1}, 0.5f, true, 1.6f, 16},
      {"never, at probability 0", {0, 9, 1, 0.01f, 0}, 1, false, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* ps = Make(c.what);
    ps->bursts = {c.burst};
    ps->duration = c.duration;
    ps->looping = c.looping;
    Go(ps);
    Seconds(c.after);
    EXPECT_EQ(ps->particleCount(), c.expected);
    // Ends this row's system before the next is made, since all rows share one world.
    engine::Destroy(ps->gameObject());
  }
}

TEST_F(ParticleTest, RateOverTimeEmitsItsCountPerSecond) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 30;
  // Longer than the second that is run, so the count comes from a single pass of the loop.
  ps->duration = 5;
  Go(ps);
  Seconds(1);
  // 30 a second for one second, give or take the particle that falls on the edge of a frame.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(ParticleTest, StartSpeedSizeColourAndLifetimeReachEachParticle) {
  // Placed off the origin so that WorldPosition has to add the object's own x of 2.
  ParticleSystem* ps = Make("Fx", {2, 0, 0});
  ps->startSpeed = 4;
  ps->startSize = 0.25f;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->startLifetime = 0.5f;
  ps->looping = false;
  ps->stopAction = ParticleSystemStopAction::Destroy;
  Go(ps);
  ps->Emit(3);
  // 15 frames at 4 units per second is 1 unit of travel; the 0.1 allowed below covers one frame's
  // step of about 0.067. It is also half the 0.5 s lifetime, so all three are still alive.
  Seconds(0.25f);
  ASSERT_EQ(ps->particleCount(), 3);
  for (const auto& p : ps->particles()) {
    EXPECT_NEAR(ps->WorldPosition(p).x, 2, 1e-4f);
    EXPECT_NEAR(ps->WorldPosition(p).y, 1, 0.1f);  // straight up at 4 units per second
    EXPECT_FLOAT_EQ(ps->CurrentSize(p), 0.25f);
    EXPECT_EQ(ps->CurrentColor(p), (Color{1, 0.5f, 0, 1}));
  }
  // A Ref tests false once its object is destroyed, so it can be checked safely afterwards where a
  // plain pointer could not.
  Ref<GameObject> obj = ps->gameObject();
  Seconds(1.2f);  // the particles are gone and the finished one-off effect with them
  EXPECT_FALSE(obj);
}

TEST_F(ParticleTest, MirrorXTurnsEveryDirectionAndVelocity) {
  ParticleSystem* ps = Make();
  // Angle 0 fires along +x, the axis that mirrorX flips.
  ps->shapeAngle = 0;
  ps->startSpeed = 2;
  ps->velocityOverLifetimeEnabled = true;
  ps->velocityOverLifetime = {1, 0, 0};
  Go(ps);
  ps->mirrorX = -1;
  ps->Emit(1);
  Seconds(1);
  // Start speed 2 and the added velocity 1 both point to +x; mirrored, they carry the particle to
  // -(2 + 1) * 1 s = -3. Were only one of them turned, it would end at -1 or 1.
  EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, -3, 0.1f);
}

// A hemisphere facing up (the dragon's body emitter): every particle is born within its radius in
// the upper half and moves straight out from the centre; both sides of the half are used.
TEST_F(ParticleTest, AHemisphereBirthsParticlesInItsHalfDiscMovingOutward) {
  ParticleSystem* ps = Make();
  ps->shapeType = ParticleSystemShapeType::Hemisphere;
  ps->shapeAngle = 90;
  ps->radius = 2;
  ps->startSpeed = 1;
  ps->startLifetime = 100;
  Go(ps);
  // No frame runs after this, so the loop sees positions and velocities as they were at birth.
  ps->Emit(200);
  int left = 0, right = 0;
  for (const auto& p : ps->particles()) {
    ASSERT_GE(p.position.y, -1e-4f) << "the upper half only";
    ASSERT_LE(p.position.xy().Length(), 2 + 1e-4f);
    ASSERT_GE(p.velocity.y, -1e-4f);
    // A particle almost at the centre has no dependable outward direction, so it is left out of
    // the comparison.
    if (p.position.xy().Length() > 1e-3f) {
      ASSERT_NEAR(Vec2::Dot(p.position.xy().Normalized(), p.velocity.xy().Normalized()), 1, 1e-3f) << "outward";
    }
    (p.position.x < 0 ? left : right)++;
  }
  // An even spread puts about 100 of the 200 on each side; 50 leaves ample room for chance.
  EXPECT_GT(left, 50);
  EXPECT_GT(right, 50);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheirObjectAndWorldOnesStay) {
  ParticleSystem* local = Make("Local");
  ParticleSystem* world = Make("World");
  world->simulationSpace = ParticleSystemSimulationSpace::World;
  for (ParticleSystem* ps : {local, world}) {
    // With no speed of their own, any change in x can come only from the object being moved.
    ps->startSpeed = 0;
    Go(ps);
    ps->Emit(1);
  }
  World::Get().RunFrames(1);
  for (ParticleSystem* ps : {local, world}) ps->transform()->SetPosition({5, 0, 0});
  World::Get().RunFrames(1);
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 5, 1e-4f);
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0, 1e-4f);
}

TEST_F(ParticleTest, TheOverLifetimeModulesChangeRotationSizeAndColour) {
  ParticleSystem* ps = Make();
  ps->startSpeed = 0;
  ps->startLifetime = 1;
  ps->rotationOverLifetimeEnabled = true;
  ps->rotationOverLifetime = 90;
  ps->sizeOverLifetimeEnabled = true;
  ps->sizeOverLifetimeStart = 1;
  ps->sizeOverLifetimeEnd = 0;
  ps->colorOverLifetimeEnabled = true;
  ps->colorOverLifetimeEnd = {1, 1, 1, 0};
  Go(ps);
  ps->Emit(1);
  // Half of the 1 s lifetime: 90 degrees a second gives 45, and size and alpha are midway between
  // 1 and 0.
  Seconds(0.5f);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.rotation, 45, 1);
  EXPECT_NEAR(ps->CurrentSize(p), 0.5f, 0.02f);
  EXPECT_NEAR(ps->CurrentColor(p).a, 0.5f, 0.02f);
  // Rotation over lifetime with its constant 0 holds a particle's start rotation.
  ps->rotationOverLifetime = 0;
  // Reaches only particles born from here on. The first one is 0.7 s old at the end and still
  // alive, so back() is used to pick the new one.
  ps->startRotation = 30;
  ps->Emit(1);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(ps->particles().back().rotation, 30);
}

TEST_F(ParticleTest, ASpriteShapeBirthsParticlesOnlyOnItsOpaquePixels) {
  // A 4 x 4 sprite at 1 pixel per unit with one opaque pixel, column 3 of row 0 (the top).
  std::vector<uint8_t> px(4 * 4 * 4, 0);
  // Byte offset of the pixel, at four bytes each: (0 * 4 + 3) * 4 = 12. Setting bytes 12 and 15
  // makes it red and opaque, while the rest keep alpha 0.
  const int lit = (0 * 4 + 3) * 4;
  px[lit] = px[lit + 3] = 255;
  auto sprite = Sprite::Create(Texture::FromRgba(4, 4, std::move(px)), 0, 0, 4, 4, {0, 0}, 1);
  GameObject* weapon = scene->CreateObject("Weapon");
  // Away from the particle system, which stays at the origin, so births must follow the renderer's
  // object.
  weapon->transform()->SetPosition({10, 0, 0});
  auto* r = weapon->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  ParticleSystem* ps = Make();
  ps->shapeType = ParticleSystemShapeType::Sprite;
  ps->shapeSpriteRenderer = r;
  ps->startSpeed = 0;
  Go(ps);
  ps->Emit(20);
  World::Get().RunFrames(1);
  for (const auto& p : ps->particles()) {
    // The pixel spans 3 to 4 on both axes from the sprite's lower left corner, as row 0 is the
    // top. Its centre is 3.5, plus the weapon's x of 10.
    EXPECT_NEAR(ps->WorldPosition(p).x, 13.5f, 1e-3f);
    EXPECT_NEAR(ps->WorldPosition(p).y, 3.5f, 1e-3f);
  }
}

TEST_F(ParticleTest, StopEndsEmissionAndClearEndsTheParticles) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 60;
  Go(ps);
  Seconds(0.5f);
  ps->Stop();
  const int before = ps->particleCount();
  Seconds(0.5f);
  // Particles already born live on after Stop, as their 10 s lifetime is far from over; only new
  // births end.
  EXPECT_EQ(ps->particleCount(), before);
  EXPECT_FALSE(ps->isEmitting());
  ps->Clear();
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  Seconds(0.5f);
  // Half a second at 60 a second is about 30 new particles, which shows that Play starts emission
  // again after Stop and Clear.
  EXPECT_GT(ps->particleCount(), 20);
}

TEST_F(ParticleTest, ParticlesLeaveTheGameplayRandomSequenceAlone) {
  Random::InitState(7);
  const float expected = Random::value();
  Random::InitState(7);
  ParticleSystem* ps = Make();
  // A speed range and a cone make each birth need random numbers; had they come from Random, the
  // draw below would no longer be the first after seed 7.
  ps->startSpeed = {1, 5};
  ps->coneAngle = 40;
  Go(ps);
  ps->Emit(100);
  EXPECT_FLOAT_EQ(Random::value(), expected);
}

TEST_F(ParticleTest, AVisualEffectsDirectionMirrorsItsParticleSystems) {
  ParticleSystem* ps = Make();
  auto* vfx = ps->gameObject()->AddComponent<VisualEffect>();
  vfx->SetFloat("Direction", -2);
  // Only the sign of Direction reaches mirrorX, while GetFloat still returns the full -2.
  EXPECT_FLOAT_EQ(ps->mirrorX, -1);
  EXPECT_FLOAT_EQ(vfx->GetFloat("Direction"), -2);
  vfx->SetFloat("Direction", 1);
  EXPECT_FLOAT_EQ(ps->mirrorX, 1);
}

// A prewarmed loop starts as full as one that has run a whole loop; a turned box turns where
// particles are born (not where they go); the tint reaches every quad already drawn.
TEST_F(ParticleTest, PrewarmTheTurnedBoxAndTheTint) {
  ParticleSystem* warm = Make("Warm");
  warm->rateOverTime = 20;
  warm->startLifetime = 1;
  warm->duration = 1;
  warm->prewarm = true;
  Go(warm);
  // Read before any frame has run: 20 a second, each living 1 s, is 20 alive at once.
  EXPECT_NEAR(warm->particleCount(), 20, 1) << "one loop's worth at once";
  float oldest = 0;
  for (const auto& p : warm->particles()) oldest = std::max(oldest, p.age);
  EXPECT_GT(oldest, 0.9f) << "spread over their ages";

  ParticleSystem* line = Make("Line");
  line->shapeType = ParticleSystemShapeType::Box;
  line->boxSize = {0, 4};
  line->boxRotation = 90;  // the upright line lies down
  line->startSpeed = 0;
  Go(line);
  line->Emit(30);
  for (const auto& p : line->particles()) {
    EXPECT_NEAR(p.position.y, 0, 1e-4f);
    // The box's 4 units of height run from -2 to 2, and after the quarter turn they lie along x.
    EXPECT_LE(std::fabs(p.position.x), 2.0001f);
  }

  // Set after the particles were born, so it has to be applied when the quads are built.
  line->tint = {1, 1, 1, 0.25f};
  std::vector<TexturedQuad> quads;
  line->BuildWorldQuads(quads);
  ASSERT_EQ(quads.size(), 30u);
  for (const auto& q : quads) EXPECT_FLOAT_EQ(q.vertices[0].color.a, 0.25f);
}

// Each particle draws a ribbon back through where it was, narrowing and fading to its tail, as long
// as its trail points live; the ribbon goes with its particle.
TEST_F(ParticleTest, TrailsFollowTheirParticlesFadeTowardTheTailAndDieWithThem) {
  ParticleSystem* ps = Make();
  ps->shapeAngle = 0;
  ps->startSpeed = 6;
  ps->startLifetime = 0.5f;
  ps->trailsEnabled = true;
  ps->trailLifetime = 0.1f;
  // At 6 units a second a particle moves 0.1 a frame, more than this distance, so each frame can
  // add a point; 0.1 s of trail is then about 6 points.
  ps->trailMinVertexDistance = 0.05f;
  ps->trailWidth = 0.4f;
  Go(ps);
  ps->Emit(1);
  Seconds(0.25f);
  ASSERT_EQ(ps->particleCount(), 1);
  const int points = ps->trailPointCount(0);
  EXPECT_GE(points, 5) << "a point every 0.1 units at 6 units a second";
  EXPECT_LE(points, 8) << "only the last 0.1 s";
  std::vector<TexturedQuad> quads;
  ps->BuildWorldQuads(quads);
  ASSERT_GE(quads.size(), 2u) << "the particle and its ribbon";
  // Quad 0 is the particle itself and the ribbon follows from its head to its tail. In a ribbon
  // quad, vertices 0 and 3 are the edge nearer the particle, 1 and 2 the edge nearer the tail.
  const TexturedQuad& head = quads[1];
  const TexturedQuad& tail = quads.back();
  EXPECT_NEAR(Vec3::Distance(head.vertices[0].position, head.vertices[3].position), 0.4f, 0.01f) << "full width at the particle";
  EXPECT_LT(Vec3::Distance(tail.vertices[1].position, tail.vertices[2].position), 0.01f) << "nothing at the tail";
  EXPECT_FLOAT_EQ(head.vertices[0].color.a, 1);
  EXPECT_FLOAT_EQ(tail.vertices[1].color.a, 0);
  EXPECT_LT(tail.vertices[1].position.x, head.vertices[0].position.x) << "the ribbon trails behind";
  // 0.55 s in all, past the 0.5 s lifetime. Asking for the trail of index 0 must then give 0
  // although no particle is left.
  Seconds(0.3f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(ps->trailPointCount(0), 0);
}

// Stands outside the fixture, so it resets the world itself at both ends.
TEST(ParticlePixels, AWholeSystemDrawsInOneBatch) {
  if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("particle-pixels");
  platform::WindowBackend backend;
  ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 320, 180), "");
  GameObject* camObj = scene->CreateObject("cam");
  camObj->transform()->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = {0, 0, 0, 1};
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  GameObject* o = scene->CreateObject("Sparks");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0;
  ps->startSpeed = 0;
  ps->startSize = 0.5f;
  ps->startColor = {0, 1, 0, 1};
  ps->shapeType = ParticleSystemShapeType::Box;
  ps->boxSize = {8, 6};
  ps->Emit(50);
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 1);
  int green = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 160, 90, px));
  // Four bytes a pixel: counts those with strong green and little red, which the black background
  // cannot supply.
  for (size_t i = 0; i < px.size(); i += 4) green += px[i + 1] > 200 && px[i] < 50;
  EXPECT_GT(green, 200);
  // The scene's objects go before the window they were drawn with is closed.
  World::Get().Reset();
  testsupport::CloseHiddenWindow(backend);
}

}  // namespace
