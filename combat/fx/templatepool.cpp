/*
 * Keeps a queue of hidden copies for each template and serves requests from its front,
 * instantiating only when no live copy waits. Mark stamps each new copy with its pool, its
 * template and its first colours; Return reads that stamp to find the right queue and undo any
 * tint, and refuses an object without one. Copies made by TakeOn can also come back by themselves,
 * when their particle system disables them and PooledCopy::OnDisable calls Return.
 */
#include "combat/fx/templatepool.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(PooledCopy);
VEL_REGISTER_COMPONENT(TemplatePool);

namespace {
constexpr const char* kColorProperty = "_Color";
}

TemplatePool* TemplatePool::Of(engine::Scene* scene) {
  if (!scene) return nullptr;
  // The last pool asked for is nearly always the one asked for again (each spawner asks once).
  static engine::Ref<TemplatePool> last;
  // The scene is compared too, because the remembered pool may still be alive in another scene.
  if (TemplatePool* pool = last.Get(); pool && pool->gameObject()->scene() == scene) return pool;
  for (TemplatePool* pool : engine::FindObjectsOfType<TemplatePool>(true))
    if (pool->gameObject()->scene() == scene) return (last = pool).Get();
  last = scene->CreateObject(kObjectName)->AddComponent<TemplatePool>();
  return last.Get();
}

engine::GameObject* TemplatePool::Take(const engine::AssetRef<engine::Template>& templ, engine::Vec3 position,
                                       engine::Quat rotation) {
  const engine::Template* source = templ.Get();
  if (!source) return nullptr;
  // The key is the template's address, so all references to one template share a queue. The first
  // request for a template creates its empty queue here.
  pooled_objects::Queue& q = waiting_[source];
  // Must come before the empty check: a queue holding only destroyed copies would otherwise count
  // as filled, and its front would give no object.
  q.RemoveGone();
  if (q.empty()) {
    engine::InstantiateParams p;
    p.parent = gameObject();
    p.position = position;
    p.rotation = rotation;
    engine::GameObject* o = engine::Instantiate(templ, p);
    if (!o) return nullptr;
    Mark(o, source);
    return o;
  }
  engine::GameObject* o = q.front().Get();
  q.pop_front();
  // The copy is placed while still hidden, so whatever runs on activation already finds it at the
  // new place.
  o->transform()->SetPosition(position);
  o->transform()->SetRotation(rotation);
  o->SetActive(true);
  if (auto* a = o->GetComponent<engine::Animator>()) a->Rebind();  // plays from its first frame again
  return o;
}

void TemplatePool::Mark(engine::GameObject* o, const engine::Template* source) {
  auto* mark = o->AddComponent<PooledCopy>();
  mark->pool = this;
  mark->source = source;
  // The colours are read before the caller receives the copy, so a tint applied by the caller is
  // never taken for the original.
  if (auto* s = o->GetComponent<engine::SpriteRenderer>()) {
    mark->spriteColor = s->color;
    mark->hadMaterialColor = s->material()->HasProperty(kColorProperty);
    mark->materialColor = s->material()->GetColor(kColorProperty);
  }
}

engine::GameObject* TemplatePool::TakeOn(const engine::AssetRef<engine::Template>& templ, engine::GameObject* parent) {
  const engine::Template* source = templ.Get();
  if (!source || !parent) return nullptr;
  pooled_objects::Queue& q = waiting_[source];
  q.RemoveGone();
  if (q.empty()) {
    engine::InstantiateParams p;
    p.parent = parent;
    p.worldPositionStays = true;
    engine::GameObject* o = engine::Instantiate(templ, p);
    if (!o) return nullptr;
    // Comes before the stop action is changed, because returnsWhenSpent is set on the PooledCopy
    // added here.
    Mark(o, source);
    // Spent, it hides instead of going: the hiding hands it back (PooledCopy::OnDisable).
    if (auto* ps = o->GetComponent<engine::ParticleSystem>();
        ps && ps->stopAction == engine::ParticleSystemStopAction::Destroy) {
      ps->stopAction = engine::ParticleSystemStopAction::Disable;
      o->GetComponent<PooledCopy>()->returnsWhenSpent = true;
    }
    return o;
  }
  engine::GameObject* o = q.front().Get();
  q.pop_front();
  // A waiting copy may still hang under the object it last played on, with whatever pose that use
  // left. It moves to the new parent first, then the template root's local pose is written over
  // the old one.
  o->SetParent(parent, false);
  const engine::Transform* pose = source->root()->transform();
  o->transform()->SetLocalPosition(pose->localPosition());
  o->transform()->SetLocalRotation(pose->localRotation());
  o->transform()->SetLocalScale(pose->localScale());
  o->SetActive(true);
  // Waking again does not replay what plays on waking: a reused copy starts its effect anew.
  if (auto* a = o->GetComponent<engine::Animator>()) a->Rebind();
  if (auto* ps = o->GetComponent<engine::ParticleSystem>(); ps && ps->playOnAwake) {
    // Particles left from the last use are dropped before the system plays again.
    ps->Clear();
    ps->Play();
  }
  if (auto* sound = o->GetComponent<engine::AudioSource>(); sound && sound->playOnAwake) sound->Play();
  return o;
}

void PooledCopy::OnDisable() {
  // Only its own hiding (its particles spent): a parent going dark leaves it where it is.
  if (returnsWhenSpent && !gameObject()->activeSelf()) TemplatePool::Return(gameObject());
}

bool TemplatePool::Return(engine::GameObject* o) {
  PooledCopy* mark = o ? o->GetComponent<PooledCopy>() : nullptr;
  TemplatePool* pool = mark ? mark->pool.Get() : nullptr;
  if (!pool) return false;
  o->SetActive(false);
  if (auto* s = o->GetComponent<engine::SpriteRenderer>()) {
    s->color = mark->spriteColor;
    if (mark->hadMaterialColor) s->material()->SetColor(kColorProperty, mark->materialColor);
  }
  // The queue is chosen by the stamp and not by the present parent, so a copy that TakeOn placed
  // elsewhere still finds its way back.
  pooled_objects::Queue& q = pool->waiting_[mark->source];
  // Hiding the copy above can lead back into this method through PooledCopy::OnDisable, and a
  // caller may return a copy twice. One entry per copy keeps two takers from getting the same
  // object.
  if (std::none_of(q.begin(), q.end(), [o](const engine::Ref<engine::GameObject>& r) { return r == o; }))
    q.emplace_back(o);
  return true;
}

size_t TemplatePool::Waiting(const engine::AssetRef<engine::Template>& templ) const {
  const auto it = waiting_.find(templ.Get());
  if (it == waiting_.end()) return 0;
  // Destroyed copies may still sit in the queue, so only live references count: three entries with
  // one destroyed give 2.
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                           [](const engine::Ref<engine::GameObject>& r) { return bool(r); }));
}
