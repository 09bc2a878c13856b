#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/physics/internal/physics_scene.h"

namespace engine {

using physics_detail::PhysicsScene;

void PhysicsSystem::FixedStep() {
  PhysicsScene::AdoptOrphans();
  World& w = World::Get();
  for (Scene* s : {w.activeScene(), w.persistentScene()})
    if (PhysicsScene* ps = s ? s->GetExtension<PhysicsScene>() : nullptr) ps->Step(Time::fixedDeltaTime());
  ++stepCount_;
}

void PhysicsSystem::Animate() {
  const float step = Time::fixedDeltaTime();
  const double since = Time::timeAsDouble() - static_cast<double>(Time::fixedTime());
  const float alpha = step > 0 ? std::clamp(static_cast<float>(since / step), 0.0f, 1.0f) : 1.0f;
  World& w = World::Get();
  for (Scene* s : {w.activeScene(), w.persistentScene()})
    if (PhysicsScene* ps = s ? s->GetExtension<PhysicsScene>() : nullptr) ps->Interpolate(alpha);
}

void PhysicsSystem::SceneUnloading(Scene* scene) {
  if (PhysicsScene* ps = scene->GetExtension<PhysicsScene>()) ps->Teardown();
}

void PhysicsSystem::Reset() {
  Physics2D::ResetSettings();
  PhysicsScene::ClearOrphans();
  stepCount_ = 0;
}

PhysicsSystem* EnsurePhysicsSystem() {
  World& w = World::Get();
  if (auto* s = w.GetSystem<PhysicsSystem>()) return s;
  auto sys = std::make_unique<PhysicsSystem>();
  PhysicsSystem* raw = sys.get();
  w.AddSystem(std::move(sys));
  return raw;
}

// Registered before the first scene loads as well, so that the first physics object of a run,
// whatever creates it, never adds a system while the World walks its systems.
VEL_STARTUP_HOOK(BeforeSceneLoad, [] { EnsurePhysicsSystem(); });

}  // namespace engine
