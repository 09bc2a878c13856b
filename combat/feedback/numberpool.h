// The pool of floating numbers and words (damage, "免疫", reaction words): hidden copies of one
// template, children of the pool object, handed out shown and taken back hidden, so that a hit
// allocates nothing once the pool is warm. The body takes a number, writes the text and colour of
// its TextRenderer, places it and calls 受击特效::Summon.
//
// A body shows at most kMostPerBody of them at once: taking one more for a body that has that many
// up hides its oldest first. A body struck many times a second so shows its latest blows, each one
// readable, instead of a heap nobody can read (and a fight with hundreds of blows a second keeps a
// bounded number of them in the placement search). The hidden one still floats out its time and
// comes back when it would have: the pool hands out and makes its objects exactly as it would
// without the limit, so what a number draws from the random sequence at its first use stays where
// it was in a fight.
//
// Lifecycle: on Awake the pool becomes the scene's `instance` (the newest replaces an older one)
// and fills once; an empty pool refills by `Count` (one object when `Count` is 0). Never trimmed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "combat/feedback/pooled_objects.h"
#include "engine/core/scene.h"

class NumberPool : public engine::Component {
  VEL_COMPONENT(NumberPool, engine::Component)

 public:
  static inline engine::Ref<NumberPool> instance;

  engine::AssetRef<engine::Template> ElementPrefrab;
  int Count = 10;
  pooled_objects::Queue availableobjects;

  static constexpr size_t kMostPerBody = 5;
  // What one body has up: the last kMostPerBody objects handed out for it, each with the hand-out
  // it was (an object back in the pool and handed to another body is no longer this body's).
  struct ShownBy {
    std::array<engine::Ref<engine::GameObject>, kMostPerBody> objects;
    std::array<uint64_t, kMostPerBody> handOuts{};
    size_t oldest = 0;
  };

  // A pooled object, shown; nullptr only without a template.
  engine::GameObject* GetFromPool();
  // The same for a body: first hides the body's oldest still shown when it has kMostPerBody up.
  engine::GameObject* GetFromPool(ShownBy& by);
  // The hand-out an object shown by the pool came from (0 for one never handed out).
  [[nodiscard]] static uint64_t HandOutOf(const engine::GameObject* o);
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
  uint64_t handOuts_ = 0;
};
