// TemplatePool: a scene's store of spent copies of object templates that are made and dropped many
// times a second (the wind vortex throws a shard every 0.05 s). `Take` hands out a copy at a place
// and turn: one that waits in the pool when there is one, a new one otherwise. A copy ends through
// its 删除 (the clip event "destroy"), which gives it back to its pool instead of destroying it:
// hidden under the pool's object, with the sprite and material colours it was made with put back,
// and with its animator started over when it is taken again, so a reused copy looks and plays as a
// new one. Copies destroyed from outside (a scene change) simply drop out of the pool.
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
  // Gives a pooled copy back (hidden, colours restored); false, and nothing done, for any other
  // object, which its caller then destroys as before.
  static bool Return(engine::GameObject* o);

  // Copies of `templ` waiting to be reused (tests, benchmarks).
  [[nodiscard]] size_t Waiting(const engine::AssetRef<engine::Template>& templ) const;

 private:
  std::map<const engine::Template*, pooled_objects::Queue> waiting_;
};
