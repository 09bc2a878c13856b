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
// Counters (per benchmark argument, see below): us/frame, allocs/frame (heap allocations per frame, all sources), hits/frame, alive (the
// projectiles still flying at the end of the window, 200 when none dropped out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "combat/feel/attacksense.h"
#include "combat/projectiles/firebird.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/laser.h"
#include "combat/body/mainbehavier.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/simplebullet.h"
#include "combat/projectiles/tornado.h"
#include "combat/projectiles/windhole.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Element = Mainbehavier::Element;

constexpr int kBodies = 30;
constexpr int kWarmupFrames = 6;
constexpr int kMeasuredFrames = 48;  // under the sword's 1 s of flight
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemyLayer = 9;
constexpr int kGroundLayer = 6;

// How many of each kind: 200 in all.
struct Mix {
  const char* templ;
  int count;
  std::function<void(engine::GameObject*, int i, engine::GameObject* shooter, engine::GameObject* target)> arm;
};

Vec3 Spot(int i, float spread) {
  // Deterministic positions over the grid of bodies.
  return {-spread + static_cast<float>((i * 37) % 100) * spread / 50, -6 + static_cast<float>((i * 53) % 24) * 0.5f, 0};
}

float Angle(int i) { return static_cast<float>((i * 47) % 360); }

void ArmPhysics(engine::GameObject* o, engine::GameObject* shooter, const char* kind, float speed, float angle) {
  auto* p = o->GetComponent<射弹移动轨迹>();
  p->setattribute(1, "enemy", shooter->name(), shooter);
  p->setstatus(kind, speed, 0, 1, Element::无, 1000000);
  p->angle = angle;
}

std::vector<Mix> Mixes() {
  return {
      {"RangeMagicBullet", 25,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) { ArmPhysics(o, s, "MagicBullet", 3, Angle(i)); }},
      {"RangeWindBlade", 25,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) { ArmPhysics(o, s, " ", 2, Angle(i)); }},
      {"RangeBladeArea", 15,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) { ArmPhysics(o, s, "持续攻击", 0, 0); }},
      {"RangeWindHole", 10,
       [](engine::GameObject* o, int, engine::GameObject* s, engine::GameObject*) {
         auto* v = o->GetComponent<WindHole>();
         v->setattribute(1, "enemy", s->name(), s);
         v->setstatus("风洞", 0.2f, 0, 1, Element::风);
       }},
      {"RangeFlyingSword", 30,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) {
         auto* sword = o->GetComponent<飞剑射弹>();
         sword->speed = 4;
         const float a = Angle(i) * engine::kDeg2Rad;
         sword->SetDirection({std::cos(a), std::sin(a)});
         sword->setattribute(1, "enemy", s->name(), s);
       }},
      {"RangeNormalBullet", 30,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) {
         auto* b = o->GetComponent<NormalBullet>();
         b->speed = 4;
         const float a = Angle(i) * engine::kDeg2Rad;
         b->SetDirection({std::cos(a), std::sin(a)});
         b->hitnum = 1000000;
         b->setattribute(1, "enemy", s->name(), s);
       }},
      {"RangeHomingBullet", 25,
       [](engine::GameObject* o, int, engine::GameObject* s, engine::GameObject* target) {
         auto* b = o->GetComponent<HomingBullet>();
         b->speed = 4;
         b->SetDirection({1, 0});
         b->SetTarget(target->transform());
         b->hitnum = 1000000;
         b->setattribute(1, "enemy", s->name(), s);
       }},
      {"RangeLaser", 15,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) {
         auto* l = o->GetComponent<Laser>();
         l->lifetime = 1000;
         l->setattribute(1, "enemy", s->name(), s);
         const float a = Angle(i) * engine::kDeg2Rad;
         l->SetDirection({std::cos(a), std::sin(a)});
       }},
      {"RangeTornado", 10,
       [](engine::GameObject* o, int i, engine::GameObject*, engine::GameObject*) {
         auto* t = o->GetComponent<tornado>();
         t->direction = i % 2 ? 1 : -1;
         t->damage = 1;
       }},
      {"RangeFirebird", 15,
       [](engine::GameObject* o, int, engine::GameObject*, engine::GameObject*) { o->GetComponent<火鸟>()->damage = 1; }},
  };
}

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

int AliveProjectiles() {
  int n = 0;
  for (const auto& root : engine::World::Get().activeScene()->roots())
    if (!root->destroyed() && (root->GetComponent<BulletCode>() || root->GetComponent<tornado>() || root->GetComponent<火鸟>()))
      ++n;
  return n;
}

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
  shooter->AddComponent<Mainbehavier>()->team = Mainbehavier::Team::Player;
  std::vector<engine::GameObject*> bodies;
  for (int i = 0; i < kBodies; ++i)
    bodies.push_back(Body(scene, "Body" + std::to_string(i),
                          {-12 + 4.0f * static_cast<float>(i % 6) + (inReach ? 0 : 1000),
                           -6 + 3.0f * static_cast<float>(i / 6), 0}));
  int made = 0;
  for (const Mix& m : Mixes())
    for (int i = 0; i < m.count; ++i, ++made) {
      engine::InstantiateParams p;
      p.position = Spot(made, 12);
      engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>(m.templ), p);
      if (o) m.arm(o, made, shooter, bodies[static_cast<size_t>(made) % bodies.size()]);
    }

  for (int i = 0; i < kWarmupFrames; ++i) engine::World::Get().Frame(kFrame);
  engine::GameEvents::ClearRecent();
  const int64_t before = bench::AllocationCount();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) engine::World::Get().Frame(kFrame);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const int64_t allocs = bench::AllocationCount() - before;
  int hits = 0;
  for (const auto& e : engine::GameEvents::Recent()) hits += e["event"] == "hit";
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
