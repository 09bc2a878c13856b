// The hit flash: for a tenth of a second of game time the creature's sprite (and, for a creature
// drawn from several sprites, each listed part) is drawn with the flash material in the flash
// colour; then the recorded materials come back in white, and the body's material reference is
// pointed at what the renderer now shows, so it keeps writing its shader values to the right one.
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
  void ShowOriginal(engine::SpriteRenderer* r);
  void RestoreMainSprite();
};
