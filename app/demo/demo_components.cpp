/*
 * Small components that either report engine activity as game events or create some. Clip events
 * reach their logger through a method reflected by name, trigger contacts arrive through the
 * collider callbacks, and the spawner's Start launches a coroutine that instantiates its template
 * until the count is reached.
 */
#include "app/demo/demo_components.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"

namespace vellorin::demo {

using namespace engine;

VEL_REGISTER_COMPONENT(DemoClipLogger);
VEL_REGISTER_COMPONENT(DemoTriggerLogger);
VEL_REGISTER_COMPONENT(DemoSpawner);

void DemoClipLogger::Reflect(TypeBuilder<DemoClipLogger>& t) { t.Method("OnClipEvent", &DemoClipLogger::OnClipEvent); }

void DemoClipLogger::OnClipEvent(std::string what) {
  GameEvents::Emit("clip_event", {{"object", gameObject()->name()}, {"value", what}});
}

void DemoTriggerLogger::Reflect(TypeBuilder<DemoTriggerLogger>& t) { t.Field("inside", &DemoTriggerLogger::inside); }

// The counter is enters minus exits, so it reads 2 while two colliders are in the zone.
void DemoTriggerLogger::OnTriggerEnter2D(Collider2D* other) {
  ++inside;
  GameEvents::Emit("trigger_enter", {{"zone", gameObject()->name()}, {"other", other->gameObject()->name()}});
}

void DemoTriggerLogger::OnTriggerExit2D(Collider2D* other) {
  --inside;
  GameEvents::Emit("trigger_exit", {{"zone", gameObject()->name()}, {"other", other->gameObject()->name()}});
}

void DemoSpawner::Reflect(TypeBuilder<DemoSpawner>& t) {
  t.Field("prefab", &DemoSpawner::prefab)
      .Field("interval", &DemoSpawner::interval)
      .Field("count", &DemoSpawner::count)
      .Field("spread", &DemoSpawner::spread)
      .Field("spawned", &DemoSpawner::spawned);
}

void DemoSpawner::Start() { StartRoutine(SpawnLoop()); }

Routine DemoSpawner::SpawnLoop() {
  // The wait comes before each copy: with the defaults, copies appear after about 1, 2 and 3
  // seconds. The counter is a reflected field, so starting it at 1 leaves two copies to make.
  while (spawned < count) {
    co_await WaitSeconds(interval);
    // Checked after each wait; without a template the routine ends and does not resume.
    if (!prefab) co_return;
    InstantiateParams p;
    const Vec3 here = transform()->position();
    p.position = Vec3{here.x + Random::Range(-spread, spread), here.y, 0};
    p.name = prefab.Name() + " " + std::to_string(spawned + 1);
    Instantiate(prefab, p);
    ++spawned;
  }
}

}  // namespace vellorin::demo
