// The effect service of a scene: spawns effect templates from the scene's list `Fxlist` by index or
// by name, or a copy of a template the caller holds (destroyed 3 s later), at a world position.
// Spawned effects belong to the scene and end by their own behaviour or by their caller.
//
// Lifecycle: the first service created becomes `instance`; a later one destroys its own object.
// In the tower-climb scene "爬塔" no shock wave is spawned (see ShouldSkipInCurrentScene).
//
// A spawned effect's behaviour (coin, marker, shock wave, warm-up, burst, follower) is its FX
// component (combat/fx/fx.h). Spawned effects are not pooled; `CurrentFxlist` keeps a weak handle to
// every effect spawned by index or name, for the scene's lifetime (nothing reads it).
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

// One entry of the effect list.
struct FX2 {
  std::string name;
  engine::AssetRef<engine::Template> gameObject;
  static void Reflect(engine::RecordBuilder<FX2>& b) { b.Field("name", &FX2::name).Field("gameObject", &FX2::gameObject); }
};

class FXManager : public engine::Component {
  VEL_COMPONENT(FXManager, engine::Component)

 public:
  static inline engine::Ref<FXManager> instance;

  std::vector<FX2> Fxlist;
  std::vector<engine::Ref<engine::GameObject>> CurrentFxlist;

  // Each returns the spawned object, or nullptr when nothing was spawned.
  engine::GameObject* PlayFX(int index, engine::Vec3 position);
  engine::GameObject* PlayFX(const std::string& name, engine::Vec3 position);
  engine::GameObject* PlayFX(int index, engine::Vec3 position, engine::GameObject* T);
  engine::GameObject* PlayFX(const engine::AssetRef<engine::Template>& FX, engine::Vec3 position);
  engine::GameObject* PlayFX(const engine::AssetRef<engine::Template>& FX, engine::Vec3 position, engine::GameObject* T);

  // True in "爬塔" for a template whose FX is a shock wave.
  [[nodiscard]] static bool ShouldSkipInCurrentScene(const engine::Template* templ);

  void Awake() override;
  static void Reflect(engine::TypeBuilder<FXManager>& t);

 private:
  engine::GameObject* SpawnEntry(const FX2* entry, engine::Vec3 position);
};
