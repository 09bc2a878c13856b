// TemplatePool: a scene's store of spent copies of object templates that are made and dropped many
// times a second (the wind vortex throws a shard every 0.05 s). `Take` hands out a copy at a place
// and turn: one that waits in the pool when there is one, a new one otherwise. A copy ends through
// its 删除 (the clip event "destroy"), which gives it back to its pool instead of destroying it:
// hidden under the pool's object, with the sprite and material colours it was made with put back,
// and with its animator started over when it is taken again, so a reused copy looks and plays as a
// new one. Copies destroyed from outside (a scene change) simply drop out of the pool.
//
// One-off effects that end by their particle system's stop action (a hit spark) come back the same
// way: a copy taken with `TakeOn` appears on the object given, at the template's own pose on it,
// plays its particles and sound again from the start, and returns to the pool when its particles
// are spent instead of being destroyed (it waits hidden where it last played, and moves to the
// next object that takes it).
//
// One pool per scene, an object of the scene made on first use (`Of`), so it goes with its scene.
#pragma once

#include <cstddef>
#include <map>

#include "combat/feedback/pooled_objects.h"
#include "engine/core/scene.h"

class TemplatePool;

// Marks a copy made by a pool and keeps what a reuse must put back.
class PooledCopy : public engine::Component {
  VEL_COMPONENT(PooledCopy, engine::Component)

 public:
  engine::Ref<TemplatePool> pool;
  const engine::Template* source = nullptr;
  engine::Color spriteColor = engine::Color::White();
  engine::Color materialColor = engine::Color::White();
  bool hadMaterialColor = false;  // a shader without the property never reads it
  bool returnsWhenSpent = false;  // its particle system hides it at the end: then it goes back

  void OnDisable() override;
};

class TemplatePool : public engine::Component {
  VEL_COMPONENT(TemplatePool, engine::Component)

 public:
  static constexpr const char* kObjectName = "TemplatePool";

  // The scene's pool, made when the scene has none yet; nullptr without a scene.
  static TemplatePool* Of(engine::Scene* scene);

  // An active copy of `templ` at `position` turned by `rotation`; nullptr without a template.
  engine::GameObject* Take(const engine::AssetRef<engine::Template>& templ, engine::Vec3 position,
                           engine::Quat rotation);
  // An active copy of `templ` as a child of `parent`, placed as Instantiate places a copy under a
  // parent with no position given (the template's local pose), playing from its start; nullptr
  // without a template or parent. Its particle system's stop action gives it back to the pool.
  engine::GameObject* TakeOn(const engine::AssetRef<engine::Template>& templ, engine::GameObject* parent);
  // Gives a pooled copy back (hidden, colours restored); false, and nothing done, for any other
  // object, which its caller then destroys as before.
  static bool Return(engine::GameObject* o);

  // Copies of `templ` waiting to be reused (tests, benchmarks).
  [[nodiscard]] size_t Waiting(const engine::AssetRef<engine::Template>& templ) const;

 private:
  // Marks a new copy as this pool's, remembering what a reuse puts back.
  void Mark(engine::GameObject* o, const engine::Template* source);
  std::map<const engine::Template*, pooled_objects::Queue> waiting_;
};
