// A trail of frozen, tinted copies of an animated sprite character: while emitting, the pool stamps
// a copy of the character in its current pose every `emitInterval` seconds, and each copy vanishes
// at once after `ghostLifetime` (it does not fade). The copies are made in advance, so emitting
// creates nothing: when every copy is shown the oldest one moves to the new pose.
//
// The copies come from a template built like the character (an animator on its root that takes
// the character's controller, a sprite library on its root, its sprite renderers). Each copy is
// made under an inactive staging holder, so none of its components wakes, and turned into inert
// scenery before it is ever shown: layer 2 (which casts and overlaps ignore) and "Untagged" for
// its whole tree, colliders off, rigid bodies out of the simulation, audio sources off, particle
// systems stopped and cleared, and every game component disabled; only what draws the figure stays
// (transforms, renderers, the animator, the sprite library). A shown copy's animator plays the
// source's state at the source's normalized time, is evaluated once and then frozen and disabled.
//
// Lifecycle: `Configure` makes the two holders at the scene's top level (so shown copies stay where
// they were stamped) and fills the pool; the frame step stamps and ages copies; disabling the
// component stops emitting and hides every copy; destroying it destroys the holders and the copies.
// A copy destroyed by someone else (a scene change taking the holders) is never reused.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class Animator;
class SpriteLibrary;
class SpriteRenderer;
}  // namespace engine

class CharacterAfterimagePool : public engine::Component {
  VEL_COMPONENT(CharacterAfterimagePool, engine::Component)

 public:
  static constexpr int kInertLayer = 2;
  static constexpr const char* kCopyName = "Character Clone Afterimage";

  struct AfterimageEntry {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SpriteLibrary> spriteLibrary;
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    std::vector<engine::Color> baseColors;
    std::vector<int> baseSortingOrders;
    float remaining = 0;
  };

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::Transform> sourceRoot;
  engine::AssetRef<engine::Template> cloneTemplate;
  engine::Ref<engine::Animator> sourceAnimator;
  engine::Ref<engine::SpriteLibrary> sourceSpriteLibrary;
  std::deque<AfterimageEntry> available;
  std::vector<AfterimageEntry> active;  // oldest first
  engine::Ref<engine::Transform> poolRoot;
  engine::Ref<engine::Transform> stagingRoot;
  int maximumPoolSize = 18;
  float emitInterval = 0.045f;
  float ghostLifetime = 0.28f;
  engine::Color tint{0.25f, 0.8f, 1, 0.55f};
  float emitTimer = 0;
  bool emitting = false;

  void Configure(engine::Transform* source, const engine::AssetRef<engine::Template>& copyTemplate, int poolSize,
                 float interval, float lifetime, engine::Color color);
  void StartEmitting();
  void StopEmitting(bool clearActive);
  void EmitNow();
  // Turns a copy of a live character into inert scenery (see the header comment).
  static void SanitizeClone(engine::GameObject* clone);

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<CharacterAfterimagePool>& t);

 private:
  void EnsurePoolRoot();
  [[nodiscard]] bool CreateEntry(AfterimageEntry& out);
  [[nodiscard]] bool Acquire(AfterimageEntry& out);
  void ReleaseAt(size_t index);
  void Pose(AfterimageEntry& entry);
  [[nodiscard]] static bool Alive(const AfterimageEntry& e) { return e.root.Get() != nullptr; }
};
