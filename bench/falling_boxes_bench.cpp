// The engine against Box2D alone on one scene: 500 boxes fall into a walled pit and pile up; each
// box carries one script component that reads its velocity every fixed step and, once the box has
// come to rest, kicks it back up, so the pile keeps churning (contacts begin, stay and end the whole
// run). 600 fixed steps of 0.02 s; the engine runs them as 600 frames of World::Frame, Box2D alone
// as 600 b2World::Step calls with the same script as a loop over the bodies.
//
// The two runs are interleaved round by round (their order alternating) so that a noisy machine
// slows both alike, and the report gives medians over the rounds of the runs' CPU time: engine_ms,
// box2d_ms and ratio (the median of the rounds' engine / Box2D ratios). allocs/frame counts the engine's heap
// allocations per frame over the second half of its run, when the pile is steady;
// box2d_allocs/frame is the same for Box2D alone. engine_mean_y and box2d_mean_y, the boxes' mean
// height at the end, show that both ran the same simulation.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace {

using namespace engine;

constexpr int kBoxes = 500;
constexpr int kColumns = 25;
constexpr float kBoxSize = 0.8f;
constexpr float kSpacing = 1.2f;
constexpr float kPitWidth = 34;
constexpr float kWallHeight = 60;
constexpr int kSteps = 600;
constexpr float kStep = 0.02f;
constexpr int kRounds = 15;
// A box slower than this counts as resting and gets kicked.
constexpr float kRestSpeed = 0.05f;
constexpr float kKick = 6;  // upward impulse; boxes have mass 1
// The physics module's scale (game units to Box2D metres) and polygon inset, so both runs
// simulate the same shapes.
constexpr float kToBox2D = 0.25f;

struct Placement {
  Vec2 position;
};

std::vector<Placement> Boxes() {
  std::vector<Placement> out;
  const float x0 = -(kColumns - 1) * kSpacing * 0.5f;
  for (int i = 0; i < kBoxes; ++i) {
    const int row = i / kColumns, col = i % kColumns;
    // Odd rows shifted by a third of a box, so the pile does not stack into neat columns.
    const float x = x0 + static_cast<float>(col) * kSpacing + (row % 2 ? kBoxSize / 3 : 0);
    out.push_back({{x, 2 + static_cast<float>(row) * kSpacing}});
  }
  return out;
}

struct Slab {
  Vec2 center, size;
};

std::vector<Slab> Pit() {
  const float half = kPitWidth * 0.5f;
  return {{{0, -0.5f}, {kPitWidth + 2, 1}},
          {{-half - 0.5f, kWallHeight * 0.5f}, {1, kWallHeight}},
          {{half + 0.5f, kWallHeight * 0.5f}, {1, kWallHeight}}};
}

// ---------------------------------------------------------------- the engine

// The one script per box: reads its body's velocity each fixed step and kicks it when at rest.
class BoxKicker final : public Component {
  VEL_COMPONENT(BoxKicker, Component)

 public:
  void Awake() override { body_ = GetComponent<Rigidbody2D>(); }
  void FixedUpdate() override {
    Rigidbody2D* rb = body_.Get();
    if (!rb) return;
    if (rb->velocity().SqrLength() < kRestSpeed * kRestSpeed) rb->AddForce({0, kKick}, ForceMode2D::Impulse);
  }

 private:
  Ref<Rigidbody2D> body_;
};
VEL_REGISTER_COMPONENT_AS(BoxKicker, "BenchBoxKicker");

void BuildEngineScene() {
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("falling-boxes");
  Physics2D::SetGravity({0, -9.81f});
  for (const Slab& s : Pit()) {
    GameObject* o = scene->CreateObject("pit");
    o->transform()->SetPosition({s.center.x, s.center.y, 0});
    o->AddComponent<BoxCollider2D>()->SetSize(s.size);
  }
  for (const Placement& p : Boxes()) {
    GameObject* o = scene->CreateObject("box");
    o->transform()->SetPosition({p.position.x, p.position.y, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetAngularDrag(0);
    o->AddComponent<BoxCollider2D>()->SetSize({kBoxSize, kBoxSize});
    o->AddComponent<BoxKicker>();
  }
}

struct RunResult {
  double seconds = 0;
  int64_t steadyAllocations = 0;
  double heightSum = 0;  // of every box at the end, in game units: both runs should agree
};

// The timed part of a run, kept out of line so that an instruction count can be limited to it
// (valgrind --tool=callgrind --toggle-collect='*StepEngine*'). Returns the steady allocations.
[[gnu::noinline]] int64_t StepEngine() {
  int64_t mark = 0;
  for (int i = 0; i < kSteps; ++i) {
    if (i == kSteps / 2) mark = bench::AllocationCount();
    World::Get().Frame(kStep);  // one fixed step per frame
  }
  return bench::AllocationCount() - mark;
}

RunResult RunEngine() {
  BuildEngineScene();
  RunResult r;
  const double t0 = bench::ThreadSeconds();
  r.steadyAllocations = StepEngine();
  r.seconds = bench::ThreadSeconds() - t0;
  for (const Rigidbody2D* rb : FindObjectsOfType<Rigidbody2D>()) r.heightSum += rb->position().y;
  World::Get().Reset();
  return r;
}

// ---------------------------------------------------------------- Box2D alone

b2Vec2 B2(Vec2 v) { return {v.x * kToBox2D, v.y * kToBox2D}; }

float Area(const b2Vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

// A box as the physics module makes it, so that both runs compute alike to the last bit: the core
// inset by Box2D's linear slop (the contact skin then hugs the surface), built with Set, and a
// density that weighs the core as the whole surface.
struct BoxFixture {
  b2PolygonShape shape;
  float density;
};

BoxFixture MakeBox(Vec2 size) {
  const float hx = size.x * 0.5f * kToBox2D, hy = size.y * 0.5f * kToBox2D;
  const b2Vec2 hull[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  b2Vec2 core[4];
  for (int k = 0; k < 4; ++k)
    core[k] = {hull[k].x - (hull[k].x < 0 ? -b2_linearSlop : b2_linearSlop),
               hull[k].y - (hull[k].y < 0 ? -b2_linearSlop : b2_linearSlop)};
  BoxFixture f;
  f.shape.Set(core, 4);
  f.shape.m_radius = b2_polygonRadius;
  const float coreShare = 1.0f * Area(hull, 4) / Area(core, 4);
  f.density = 1.0f * coreShare * (1 / kToBox2D) * (1 / kToBox2D);
  return f;
}

// The engine's default mass: 1, with the shapes' distribution scaled to it.
void SetUnitMass(b2Body* b) {
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  const float c2 = b2Dot(md.center, md.center);
  const float centralI = md.I - md.mass * c2;
  md.I = md.mass > 0 ? centralI * (1.0f / md.mass) + 1.0f * c2 : 0;
  md.mass = 1;
  b->SetMassData(&md);
}

// The timed part of the Box2D run (see StepEngine).
[[gnu::noinline]] int64_t StepBox2D(b2World& world, const std::vector<b2Body*>& bodies) {
  int64_t mark = 0;
  const float rest = kRestSpeed * kToBox2D;
  for (int i = 0; i < kSteps; ++i) {
    if (i == kSteps / 2) mark = bench::AllocationCount();
    for (b2Body* b : bodies)
      if (b->GetLinearVelocity().LengthSquared() < rest * rest) b->ApplyLinearImpulseToCenter(B2({0, kKick}), true);
    world.Step(kStep, 8, 3);
    world.ClearForces();
  }
  return bench::AllocationCount() - mark;
}

// Built in the order the engine builds its world at the first step, so that both worlds list
// bodies and fixtures alike (Box2D's results depend on that order): every box's body, then the
// pit's static bodies with their fixtures, then the boxes' fixtures.
RunResult RunBox2D() {
  auto world = std::make_unique<b2World>(B2({0, -9.81f}));
  world->SetAutoClearForces(false);
  std::vector<b2Body*> bodies;
  for (const Placement& p : Boxes()) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = B2(p.position);
    bodies.push_back(world->CreateBody(&def));
  }
  for (const Slab& s : Pit()) {
    b2BodyDef def;
    def.position = B2(s.center);
    BoxFixture f = MakeBox(s.size);
    b2FixtureDef fd;
    fd.shape = &f.shape;
    fd.friction = 0.4f;
    world->CreateBody(&def)->CreateFixture(&fd);
  }
  for (b2Body* b : bodies) {
    BoxFixture f = MakeBox({kBoxSize, kBoxSize});
    b2FixtureDef fd;
    fd.shape = &f.shape;
    fd.density = f.density;
    fd.friction = 0.4f;
    b->CreateFixture(&fd);
    SetUnitMass(b);
  }
  RunResult r;
  const double t0 = bench::ThreadSeconds();
  r.steadyAllocations = StepBox2D(*world, bodies);
  r.seconds = bench::ThreadSeconds() - t0;
  for (const b2Body* b : bodies) r.heightSum += b->GetPosition().y / kToBox2D;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// One iteration is one round: the engine run and the Box2D run, in alternating order.
void FallingBoxesRounds(benchmark::State& state) {
  std::vector<double> engineMs, box2dMs, ratios;
  int64_t engineAllocs = 0, box2dAllocs = 0;
  double engineHeights = 0, box2dHeights = 0;
  int round = 0;
  for (auto _ : state) {
    RunResult e, b;
    if (round++ % 2 == 0) {
      e = RunEngine();
      b = RunBox2D();
    } else {
      b = RunBox2D();
      e = RunEngine();
    }
    engineMs.push_back(e.seconds * 1e3);
    box2dMs.push_back(b.seconds * 1e3);
    ratios.push_back(e.seconds / b.seconds);
    engineAllocs = std::max(engineAllocs, e.steadyAllocations);
    box2dAllocs = std::max(box2dAllocs, b.steadyAllocations);
    engineHeights = e.heightSum;
    box2dHeights = b.heightSum;
  }
  const double steadyFrames = kSteps - kSteps / 2;
  state.counters["engine_ms"] = Median(engineMs);
  state.counters["box2d_ms"] = Median(box2dMs);
  state.counters["ratio"] = Median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["allocs/frame"] = static_cast<double>(engineAllocs) / steadyFrames;
  state.counters["box2d_allocs/frame"] = static_cast<double>(box2dAllocs) / steadyFrames;
  // The mean height of a box at the end of each run: equal when both simulated the same thing.
  state.counters["engine_mean_y"] = engineHeights / kBoxes;
  state.counters["box2d_mean_y"] = box2dHeights / kBoxes;
}
void BM_FallingBoxesEngineVsBox2D(benchmark::State& state) { FallingBoxesRounds(state); }
BENCHMARK(BM_FallingBoxesEngineVsBox2D)->Unit(benchmark::kMillisecond)->Iterations(kRounds);
// One round only, for instruction counts under callgrind:
//   valgrind --tool=callgrind vellorin_bench --benchmark_filter=FallingBoxesOneRound
//   callgrind_annotate --inclusive=yes callgrind.out.* | grep -E 'StepEngine|StepBox2D'
// the ratio of the two lines is the engine's cost in instructions.
void BM_FallingBoxesOneRound(benchmark::State& state) { FallingBoxesRounds(state); }
BENCHMARK(BM_FallingBoxesOneRound)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
