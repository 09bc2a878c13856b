// The hit flash: for a tenth of a second of game time the creature's sprite (and, for a creature
// drawn from several sprites, each listed part) is drawn with the flash material in the flash
// colour; then the recorded materials come back in white, and whoever writes shader values to a
// material is handed the one now shown: the body's `material`, and each part's pixel driver.
//
// Each sprite gets its own recorded material back. (Recording the parts used to replace the main
// sprite's entry, so after one flash the main sprite and every part showed the first part's
// material.) `originalMaterial` keeps the recorded materials in the order the Part of the game
// describes: the main sprite's alone, or one entry per part of a composite (an empty entry for a
// part without a renderer); the main sprite's own is kept in `mainMaterial` as well.
//
// Lifecycle: beside the creature's Mainbehavier, whose set-up calls SelfStart (records the
// materials) and whose hit pipeline calls Flash. Re-enabled mid-flash, it restores at once.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

class SimpleFlash : public engine::Component {
  VEL_COMPONENT(SimpleFlash, engine::Component)

 public:
  SimpleFlash();

  engine::AssetRef<engine::Material> flashMaterial;
  float duration = 0.1f;  // fixed: scene data cannot change it
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<std::shared_ptr<engine::Material>> originalMaterial;
  std::shared_ptr<engine::Material> mainMaterial;  // the creature's own sprite's
  engine::RoutineHandle flashRoutine;
  bool iscomposite = false;
  std::vector<engine::Ref<engine::GameObject>> Componets;
  engine::Color Color{};
  bool triggered = false;

  void SelfStart();
  void Flash();
  void setColor(engine::Color color) { Color = color; }
  engine::Routine FlashRoutine();
  void AddChildMaterials(engine::Transform* parent);
  void ApplyFlashMaterial();
  void ApplyOriginalMaterial();
  [[nodiscard]] int GetTotalChildCount(engine::Transform* parent) const;

  void Start() override;
  void OnEnable() override;
  static void Reflect(engine::TypeBuilder<SimpleFlash>& t);

 private:
  void ShowFlash(engine::SpriteRenderer* r);
  void ShowOriginal(engine::SpriteRenderer* r, const std::shared_ptr<engine::Material>& m);
  void RestoreMainSprite();
  void RestoreAll();
};
