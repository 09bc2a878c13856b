/*
 * Spawns effects for the scene, either from the configured `Fxlist` by index or name, or straight
 * from a template. List lookups all end in SpawnEntry, which also records the new object in
 * `CurrentFxlist`; template spawns bypass that record and get a timed destruction instead. Callers
 * must accept nullptr, returned for an unknown entry, an empty template or a skipped effect.
 */
#include "combat/fx/fxmanager.h"

#include "combat/fx/fx.h"

VEL_REGISTER_COMPONENT(FXManager);

void FXManager::Reflect(engine::TypeBuilder<FXManager>& t) {
  t.Field("Fxlist", &FXManager::Fxlist).Field("CurrentFxlist", &FXManager::CurrentFxlist);
}

void FXManager::Awake() {
  FXManager* first = instance.Get();
  // The first manager to wake keeps the role; a later one destroys its whole game object,
  // including other components on it.
  if (first && first != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
}

// Shock waves are the only effects the tower-climb scene leaves out.
bool FXManager::ShouldSkipInCurrentScene(const engine::Template* templ) {
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene || scene->name() != "爬塔" || !templ || !templ->root()) return false;
  // The kind is read from the template's root before anything is instantiated; a root without an
  // FX component is not skipped.
  const FX* fx = templ->root()->GetComponent<FX>();
  return fx && fx->_type == FX::Type::ShockWave;
}

engine::GameObject* FXManager::SpawnEntry(const FX2* entry, engine::Vec3 position) {
  if (!entry || !entry->gameObject || ShouldSkipInCurrentScene(entry->gameObject.Get())) return nullptr;
  engine::InstantiateParams p;
  p.position = position;
  p.rotation = engine::Quat{};
  engine::GameObject* o = engine::Instantiate(entry->gameObject, p);
  if (o) CurrentFxlist.emplace_back(o);
  return o;
}

engine::GameObject* FXManager::PlayFX(int index, engine::Vec3 position) {
  if (index < 0 || index >= static_cast<int>(Fxlist.size())) return nullptr;
  return SpawnEntry(&Fxlist[static_cast<size_t>(index)], position);
}

engine::GameObject* FXManager::PlayFX(const std::string& name, engine::Vec3 position) {
  // The first entry with a matching name wins, so a later duplicate can be reached only by index.
  for (const FX2& e : Fxlist)
    if (e.name == name) return SpawnEntry(&e, position);
  return nullptr;
}

engine::GameObject* FXManager::PlayFX(int index, engine::Vec3 position, engine::GameObject* T) {
  engine::GameObject* o = PlayFX(index, position);
  // The owner is set only after the spawn succeeded and only if the spawned root carries an FX.
  if (FX* fx = o ? o->GetComponent<FX>() : nullptr) fx->Owner = T;
  return o;
}

engine::GameObject* FXManager::PlayFX(const engine::AssetRef<engine::Template>& FX, engine::Vec3 position) {
  if (!FX || ShouldSkipInCurrentScene(FX.Get())) return nullptr;
  engine::InstantiateParams p;
  p.position = position;
  engine::GameObject* o = engine::Instantiate(FX, p);
  if (o) engine::Destroy(o, 3);
  return o;
}

engine::GameObject* FXManager::PlayFX(const engine::AssetRef<engine::Template>& FX, engine::Vec3 position,
                                      engine::GameObject* T) {
  return PlayFX(FX, position);
}
