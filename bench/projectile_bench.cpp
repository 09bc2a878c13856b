// A headless frame with 200 projectiles of mixed kinds in flight among 30 creature bodies: piercing
// magic bullets and wind areas, standing blade areas, wind vortices (with their shards and pulls),
// flying swords casting their collider every frame, straight and homing bullets, beams, tornadoes
// and firebirds — the range's own templates, so sprites, animators, trails and lines run too.
//
// Every kind is made to stay alive through the measured frames: budgets too large to spend, no
// ground to land on, beams that last, and a window shorter than the sword's 1 s flight. The bodies
// stand in a grid the projectiles cross, so hits land every frame (each one runs the whole hit
// pipeline and logs a `hit` event).
//
// The measured round is a fight that has been going on: one rehearsal round of the same mix runs
// first and is cleared away, so the pools (wind shards, damage numbers, effects) already hold what
// the mix needs, as they do a minute into a real fight.
//
// Counters (per benchmark argument, see below): us/frame, allocs/frame (heap allocations per frame, all sources), hits/frame, alive (the
// projectiles still flying at the end of the window, 200 when none dropped out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "combat/feel/attacksense.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"
#include "projectile_mix.h"

namespace {

using engine::Vec3;
using namespace bench::projectiles;

constexpr int kBodies = 30;
constexpr int kWarmupFrames = 6;
constexpr int kMeasuredFrames = 48;  // under the sword's 1 s of flight
constexpr int kSettleFrames = 60;    // spent shards and numbers go back to their pools
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemyLayer = 9;
constexpr int kGroundLayer = 6;

engine::GameObject* Body(engine::Scene* scene, const std::string& name, Vec3 at) {
  engine::GameObject* o = scene->CreateObject(name);
  o->SetActive(false);
  o->SetTag("enemy");
  o->SetLayer(kEnemyLayer);
  o->transform()->SetPosition(at);
  o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
  o->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 2});
  auto* b = o->AddComponent<Mainbehavier>();
  b->team = Mainbehavier::Team::Enemy;
  b->health = 1e9f;
  b->restriction = 1e6f;  // they stay where they stand
  b->CType = Mainbehavier::CreatureType::NoUI;
  o->SetActive(true);
  return o;
}

Vec3 InGrid(int i) { return Spot(i, 12); }

void BM_Projectiles(benchmark::State& state) {
  const bool inReach = state.range(0) != 0;
  engine::ProjectSettings::Load("project.json");
  engine::World::Get().Reset();
  engine::Random::InitState(1);
  engine::Scene* scene = engine::World::Get().CreateScene("ProjectileBench");
  engine::Physics2D::SetGravity({0, 0});
  engine::GameObject* controller = scene->CreateObject("GameManager");
  controller->SetTag("GameController");
  controller->AddComponent<gamemanager>()->colliders = {engine::LayerMask{}, engine::LayerMask{},
                                                        engine::LayerMask{1 << kGroundLayer}};
  scene->CreateObject("CombatServices")->AddComponent<AttackSense>();
  engine::GameObject* shooter = scene->CreateObject("Shooter");
  shooter->SetTag("Player");
  auto* shooterBody = shooter->AddComponent<Mainbehavier>();
  shooterBody->team = Mainbehavier::Team::Player;
  shooterBody->health = 1e9f;  // it outlives both rounds: the second one is armed with it too
  shooterBody->CType = Mainbehavier::CreatureType::NoUI;
  std::vector<engine::GameObject*> bodies;
  for (int i = 0; i < kBodies; ++i)
    bodies.push_back(Body(scene, "Body" + std::to_string(i),
                          {-12 + 4.0f * static_cast<float>(i % 6) + (inReach ? 0 : 1000),
                           -6 + 3.0f * static_cast<float>(i / 6), 0}));
  // The rehearsal round.
  (void)Fire(shooter, bodies, InGrid);
  for (int i = 0; i < kWarmupFrames + kMeasuredFrames; ++i) engine::World::Get().Frame(kFrame);
  ClearProjectiles();
  for (int i = 0; i < kSettleFrames; ++i) engine::World::Get().Frame(kFrame);

  const int made = Fire(shooter, bodies, InGrid);
  for (int i = 0; i < kWarmupFrames; ++i) engine::World::Get().Frame(kFrame);
  const auto hitsSoFar = [] {
    const auto& counts = engine::GameEvents::Counts();
    const auto it = counts.find("hit");
    return it == counts.end() ? int64_t{0} : it->second;
  };
  const int64_t hitsBefore = hitsSoFar();
  const int64_t before = bench::AllocationCount();
  const auto t0 = std::chrono::steady_clock::now();
  bench::MeasuredRoundBegins();
  for (auto _ : state) engine::World::Get().Frame(kFrame);
  bench::MeasuredRoundEnds();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const int64_t allocs = bench::AllocationCount() - before;
  const double hits = static_cast<double>(hitsSoFar() - hitsBefore);
  const double frames = static_cast<double>(state.iterations());
  state.counters["us/frame"] = seconds * 1e6 / frames;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / frames;
  state.counters["hits/frame"] = hits / frames;
  state.counters["alive"] = AliveProjectiles();
  state.counters["made"] = made;
  engine::World::Get().Reset();
}
// Arg 1: the bodies stand where the projectiles fly; arg 0: the same bodies far away, so the
// figures show what flying costs apart from the hits it lands.
BENCHMARK(BM_Projectiles)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace
