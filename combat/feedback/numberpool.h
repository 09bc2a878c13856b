// The pool of floating numbers and words (damage, "免疫", reaction words): hidden copies of one
// template, children of the pool object, handed out shown and taken back hidden, so that a hit
// allocates nothing once the pool is warm. The body takes a number, writes the text and colour of
// its TextRenderer, places it and calls 受击特效::Summon.
//
// Lifecycle: on Awake the pool becomes the scene's `instance` (the newest replaces an older one)
// and fills once; an empty pool refills by `Count` (one object when `Count` is 0). Never trimmed.
#pragma once

#include "combat/feedback/pooled_objects.h"
#include "engine/core/scene.h"

class NumberPool : public engine::Component {
  VEL_COMPONENT(NumberPool, engine::Component)

 public:
  static inline engine::Ref<NumberPool> instance;

  engine::AssetRef<engine::Template> ElementPrefrab;
  int Count = 10;
  pooled_objects::Queue availableobjects;

  // A pooled object, shown; nullptr only without a template.
  engine::GameObject* GetFromPool();
  void ReturnPool(engine::GameObject* gameObject);
  void fillpool();
  // The draw layer of the next summoned number, 0 .. kDrawLayers - 1 and round again: a newer
  // number draws over the ones summoned before it (see 受击特效).
  int NextDrawLayer();
  static constexpr int kDrawLayers = 32;  // far more than float at once (a number lives 0.7 s at most)

  void Awake() override;
  static void Reflect(engine::TypeBuilder<NumberPool>& t);

 private:
  int nextDrawLayer_ = 0;
};
