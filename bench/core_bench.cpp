// The engine core's bookkeeping, apart from any game code.
//
// Component lookup by type: GetComponent on an object of eight components (the class asked for
// found last, found as a base class, and missing), GetComponentInParent from six levels below the
// object that has it, and FindObjectsOfType over 2,000 objects of which one in ten has the class.
// The figures are the times per lookup.
//
// Components waiting to start: a pool of N objects, each deactivated right after it was made, so
// that its component has woken but never started and waits for its object to be switched on;
// meanwhile one live object is switched off and on 16 times a frame (a health bar showing and
// hiding a part of it does as much). The time per frame should not grow with N.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

class LookupBase : public Component {
  VEL_COMPONENT(LookupBase, Component)
};
VEL_REGISTER_COMPONENT_AS(LookupBase, "BenchLookupBase");

class LookupDerived final : public LookupBase {
  VEL_COMPONENT(LookupDerived, LookupBase)
};
VEL_REGISTER_COMPONENT_AS(LookupDerived, "BenchLookupDerived");

class LookupMissing final : public Component {
  VEL_COMPONENT(LookupMissing, Component)
};
VEL_REGISTER_COMPONENT_AS(LookupMissing, "BenchLookupMissing");

// Six classes that only take up room in the object's component list.
#define BENCH_FILLER(Name)                     \
  class Name final : public Component {        \
    VEL_COMPONENT(Name, Component)             \
  };                                           \
  VEL_REGISTER_COMPONENT_AS(Name, "Bench" #Name)
BENCH_FILLER(Filler0);
BENCH_FILLER(Filler1);
BENCH_FILLER(Filler2);
BENCH_FILLER(Filler3);
BENCH_FILLER(Filler4);
BENCH_FILLER(Filler5);
#undef BENCH_FILLER

// Transform, six fillers, then the derived class last.
GameObject* Crowded(Scene* scene, const std::string& name, GameObject* parent = nullptr) {
  GameObject* o = scene->CreateObject(name, parent);
  o->AddComponent<Filler0>();
  o->AddComponent<Filler1>();
  o->AddComponent<Filler2>();
  o->AddComponent<Filler3>();
  o->AddComponent<Filler4>();
  o->AddComponent<Filler5>();
  o->AddComponent<LookupDerived>();
  return o;
}

Scene* FreshScene(const char* name) {
  World::Get().Reset();
  return World::Get().CreateScene(name);
}

template <class T>
void BM_GetComponent(benchmark::State& state) {
  GameObject* o = Crowded(FreshScene("lookup"), "crowded");
  for (auto _ : state) benchmark::DoNotOptimize(o->GetComponent<T>());
  World::Get().Reset();
}
BENCHMARK_TEMPLATE(BM_GetComponent, LookupDerived)->Name("BM_GetComponent/last");
BENCHMARK_TEMPLATE(BM_GetComponent, LookupBase)->Name("BM_GetComponent/by_base");
BENCHMARK_TEMPLATE(BM_GetComponent, LookupMissing)->Name("BM_GetComponent/missing");

void BM_GetComponentInParent(benchmark::State& state) {
  Scene* scene = FreshScene("lookup");
  GameObject* o = Crowded(scene, "root");
  for (int depth = 0; depth < 6; ++depth) {
    o = scene->CreateObject("level" + std::to_string(depth), o);
    o->AddComponent<Filler0>();
    o->AddComponent<Filler1>();
  }
  for (auto _ : state) benchmark::DoNotOptimize(o->GetComponentInParent<LookupBase>());
  World::Get().Reset();
}
BENCHMARK(BM_GetComponentInParent);

void BM_FindObjectsOfType(benchmark::State& state) {
  Scene* scene = FreshScene("lookup");
  for (int i = 0; i < 2000; ++i) {
    GameObject* o = scene->CreateObject("object");
    o->AddComponent<Filler0>();
    o->AddComponent<Filler1>();
    if (i % 10 == 0) o->AddComponent<LookupDerived>();
  }
  for (auto _ : state) benchmark::DoNotOptimize(FindObjectsOfType<LookupBase>());
  World::Get().Reset();
}
BENCHMARK(BM_FindObjectsOfType)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- waiting to start

// Starts and has no step hook, so that a frame holds nothing but the start bookkeeping.
class Pooled final : public Component {
  VEL_COMPONENT(Pooled, Component)

 public:
  void Start() override { ++starts; }
  int starts = 0;
};
VEL_REGISTER_COMPONENT_AS(Pooled, "BenchPooled");

void BM_ToggleWithWaitingStarts(benchmark::State& state) {
  const int waiting = static_cast<int>(state.range(0));
  Scene* scene = FreshScene("pool");
  for (int i = 0; i < waiting; ++i) {
    GameObject* o = scene->CreateObject("pooled");
    o->AddComponent<Pooled>();
    o->SetActive(false);
  }
  GameObject* blinking = scene->CreateObject("blinking");
  blinking->AddComponent<Pooled>();
  World::Get().RunFrames(2);
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      blinking->SetActive(false);
      blinking->SetActive(true);
    }
    World::Get().Frame(1.0f / 60.0f);
  }
  state.counters["waiting"] = waiting;
  World::Get().Reset();
}
BENCHMARK(BM_ToggleWithWaitingStarts)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
