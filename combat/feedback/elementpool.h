// The pool of aura icons (元素ui), laid out like NumberPool: every creature takes two when it is set
// up (one per aura slot) and an icon goes back by itself when its creature is gone.
//
// Lifecycle: on Awake the pool becomes the scene's `instance` (the newest replaces an older one)
// and fills once; an empty pool refills by `Count` (one icon when `Count` is 0). Never trimmed.
#pragma once

#include "combat/feedback/pooled_objects.h"
#include "engine/core/scene.h"

class ElementPool : public engine::Component {
  VEL_COMPONENT(ElementPool, engine::Component)

 public:
  static inline engine::Ref<ElementPool> instance;

  engine::AssetRef<engine::Template> ElementPrefrab;
  int Count = 10;
  pooled_objects::Queue availableobjects;

  engine::GameObject* GetFromPool();
  void ReturnPool(engine::GameObject* gameObject);
  void fillpool();
  // Detaches every icon from its creature and takes it back; icons already waiting stay queued once.
  void returnAll();

  void Awake() override;
  static void Reflect(engine::TypeBuilder<ElementPool>& t);
};
