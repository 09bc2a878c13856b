// A chest keeps its animator, and opens once for good. What opens it is scene data: an
// InteractiveEditor beside it calls `Open` on the chest's object when the hero presses Interact.
//
// Opening plays the chest's open timeline (the game's chests have a one-clip timeline that shows the
// open lid), pays its `reward` into the currency through the save-data owner (saved at once and
// logged as a `currency` event), floats "+N Quillet" over it for a moment and switches its
// interaction zone off, so the reach prompt goes and Interact does nothing more there. The game
// remembers an opened chest in the stored setting "Chest.<scene>.<object>.Opened": it stays open,
// and pays nothing again, when its scene is loaded later.
//
// Lifecycle: Awake takes the animator; Start shows a chest remembered as opened open at once.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"

class Chest : public engine::Component {
  VEL_COMPONENT(Chest, engine::Component)

 public:
  static constexpr const char* OpenState = "Open";
  static constexpr float LootRise = 1.6f;     // units the loot text floats up
  static constexpr float LootSeconds = 1.4f;  // and how long it shows
  static constexpr float LootHeight = 1.8f;   // where it starts above the chest

  engine::Ref<engine::Animator> anim;
  int reward = 0;                               // Quillet inside; 0 for an empty chest
  engine::AssetRef<engine::Template> lootText;  // the floating text (a TextRenderer) that says what it gave
  bool opened = false;

  void Open();
  // The stored setting that remembers the chest `objectName` of `sceneName` as opened.
  [[nodiscard]] static std::string OpenedSettingKey(const std::string& sceneName, const std::string& objectName);

  void Awake() override { anim = GetComponent<engine::Animator>(); }
  void Start() override;

  static void Reflect(engine::TypeBuilder<Chest>& t);

 private:
  [[nodiscard]] std::string OwnKey() const;
  void CloseZone();
  void ShowLoot(const std::string& text);
  engine::Routine FloatAway(engine::Ref<engine::GameObject> text);
};
