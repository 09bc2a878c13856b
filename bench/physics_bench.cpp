// The physics module's cost: one steady frame of 500 dynamic bodies (1,000 physics components)
// through World::Frame, against the same 500 bodies stepped in Box2D directly, so the report shows
// the engine's overhead as a ratio to the raw simulation. Heap allocations per steady frame are
// counted (alloc_counter.h) and reported as "allocs/frame".
//
// Scene: a walled arena without gravity; bouncy discs with deterministic velocities, so bodies
// stay awake and keep meeting each other and the walls (contacts begin, stay and end every frame).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdint>

#include "alloc_counter.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace {

using namespace engine;

constexpr int kBodies = 500;
constexpr int kColumns = 25;
constexpr float kSpacing = 3.5f;
constexpr float kRadius = 0.5f;
constexpr float kArena = 100;  // square side, centred on the origin
constexpr float kWallThickness = 2;
constexpr int kWarmupFrames = 100;
// Fixed, so the engine and Box2D alone simulate the same states.
constexpr int kMeasuredFrames = 3000;
constexpr float kBox2DPerUnit = 0.25f;  // the module's scale, so both runs simulate the same thing

struct Disc {
  Vec2 position, velocity;
};

// Deterministic start: a grid with pseudo-random velocities of up to 10 units per second.
std::vector<Disc> Discs() {
  std::vector<Disc> out;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
  };
  const float x0 = -(kColumns - 1) * kSpacing * 0.5f;
  const float y0 = -(kBodies / kColumns - 1) * kSpacing * 0.5f;
  for (int i = 0; i < kBodies; ++i) {
    const Vec2 p{x0 + static_cast<float>(i % kColumns) * kSpacing, y0 + static_cast<float>(i / kColumns) * kSpacing};
    out.push_back({p, {next() * 10, next() * 10}});
  }
  return out;
}

struct Wall {
  Vec2 center, size;
};

std::vector<Wall> Walls() {
  const float h = kArena * 0.5f + kWallThickness * 0.5f;
  return {{{0, -h}, {kArena + 2 * kWallThickness, kWallThickness}},
          {{0, h}, {kArena + 2 * kWallThickness, kWallThickness}},
          {{-h, 0}, {kWallThickness, kArena}},
          {{h, 0}, {kWallThickness, kArena}}};
}

void BuildEngineScene(bool withPhysics) {
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("bench");
  if (withPhysics) Physics2D::SetGravity({0, 0});
  if (withPhysics) {
    for (const Wall& w : Walls()) {
      GameObject* o = scene->CreateObject("wall");
      o->transform()->SetPosition({w.center.x, w.center.y, 0});
      auto* box = o->AddComponent<BoxCollider2D>();
      box->SetSize(w.size);
      box->SetFriction(0);
    }
  }
  for (const Disc& d : Discs()) {
    GameObject* o = scene->CreateObject("disc");
    o->transform()->SetPosition({d.position.x, d.position.y, 0});
    if (!withPhysics) continue;
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetAngularDrag(0);
    rb->SetVelocity(d.velocity);
    auto* c = o->AddComponent<CircleCollider2D>();
    c->SetRadius(kRadius);
    c->SetFriction(0);
    c->SetBounciness(1);
  }
}

void EngineFrames(benchmark::State& state, bool withPhysics) {
  BuildEngineScene(withPhysics);
  const float dt = Time::fixedDeltaTime();  // one fixed step per frame
  for (int i = 0; i < kWarmupFrames; ++i) World::Get().Frame(dt);
  const int64_t before = bench::AllocationCount();
  for (auto _ : state) World::Get().Frame(dt);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  World::Get().Reset();
}

// 500 dynamic bodies, each a Rigidbody2D and a CircleCollider2D, through the whole frame loop.
void BM_EngineFrame500Bodies(benchmark::State& state) { EngineFrames(state, true); }
BENCHMARK(BM_EngineFrame500Bodies)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

// The same 500 objects without physics components: what the frame loop itself costs.
void BM_EngineFrame500ObjectsNoPhysics(benchmark::State& state) { EngineFrames(state, false); }
BENCHMARK(BM_EngineFrame500ObjectsNoPhysics)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

// The same bodies, shapes and settings in Box2D alone: one b2World::Step per iteration.
void BM_RawBox2DStep500Bodies(benchmark::State& state) {
  b2World world(b2Vec2(0, 0));
  for (const Wall& w : Walls()) {
    b2BodyDef def;
    def.position.Set(w.center.x * kBox2DPerUnit, w.center.y * kBox2DPerUnit);
    b2Body* b = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(w.size.x * 0.5f * kBox2DPerUnit, w.size.y * 0.5f * kBox2DPerUnit);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 0;
    b->CreateFixture(&fd);
  }
  for (const Disc& d : Discs()) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(d.position.x * kBox2DPerUnit, d.position.y * kBox2DPerUnit);
    def.linearVelocity.Set(d.velocity.x * kBox2DPerUnit, d.velocity.y * kBox2DPerUnit);
    def.angularDamping = 0;
    b2Body* b = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kRadius * kBox2DPerUnit;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 1;
    b->CreateFixture(&fd);
  }
  const float dt = 0.02f;
  for (int i = 0; i < kWarmupFrames; ++i) world.Step(dt, 8, 3);
  const int64_t before = bench::AllocationCount();
  for (auto _ : state) world.Step(dt, 8, 3);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(BM_RawBox2DStep500Bodies)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace
