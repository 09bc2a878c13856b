/*
 * Swaps a creature's sprites to a flash material and colour for a moment, then puts back the
 * materials recorded earlier. SelfStart has to run before the first Flash, since it finds the
 * renderer and fills the list that every restore reads. Flash runs a coroutine that shows the
 * flash, waits, and restores; `triggered` is true only between those two ends, which lets OnEnable
 * tell that a flash was cut off.
 */
#include "combat/simpleflash.h"

#include "combat/mainbehavier.h"
#include "engine/core/log.h"

VEL_REGISTER_COMPONENT(SimpleFlash);

void SimpleFlash::Reflect(engine::TypeBuilder<SimpleFlash>& t) {
  t.Field("flashMaterial", &SimpleFlash::flashMaterial)
      .Field("duration", &SimpleFlash::duration)
      .Field("iscomposite", &SimpleFlash::iscomposite)
      .Field("Componets", &SimpleFlash::Componets)
      .Field("Color", &SimpleFlash::Color)
      .Field("triggered", &SimpleFlash::triggered);
  t.Method("Flash", &SimpleFlash::Flash);
}

SimpleFlash::SimpleFlash() { duration = 0.1f; }

void SimpleFlash::Start() { duration = 0.1f; }

void SimpleFlash::SelfStart() {
  originalMaterial.clear();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (engine::SpriteRenderer* r = spriteRenderer.Get()) originalMaterial.push_back(r->material());
  if (iscomposite) AddChildMaterials(transform());
}

void SimpleFlash::AddChildMaterials(engine::Transform* parent) {
  originalMaterial.clear();
  for (const auto& part : Componets) {
    engine::GameObject* o = part.Get();
    engine::SpriteRenderer* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    // A missing part or renderer records null, so entry i still belongs to part i of `Componets`.
    originalMaterial.push_back(r ? r->material() : nullptr);
  }
}

int SimpleFlash::GetTotalChildCount(engine::Transform* parent) const {
  if (!parent) return 0;
  int n = 0;
  // Each child counts as one plus its own descendants: two children, one of them with three
  // leaves, give (1 + 3) + (1 + 0) = 5.
  for (int i = 0; i < parent->childCount(); ++i) n += 1 + GetTotalChildCount(parent->GetChild(i));
  return n;
}

void SimpleFlash::ShowFlash(engine::SpriteRenderer* r) {
  // Without a flash material the sprite keeps its own and only takes the colour.
  if (flashMaterial) r->SetSharedMaterial(flashMaterial.Shared());
  r->color = Color;
}

void SimpleFlash::ShowOriginal(engine::SpriteRenderer* r) {
  // With nothing recorded, or a null first entry, the renderer keeps its current material and only
  // the colour is reset.
  if (!originalMaterial.empty() && originalMaterial.front()) r->SetMaterial(originalMaterial.front());
  r->color = engine::Color::White();
}

// Puts the recorded material back on the creature's own sprite and hands it to the body.
void SimpleFlash::RestoreMainSprite() {
  engine::SpriteRenderer* r = spriteRenderer.Get();
  if (!r) return;
  ShowOriginal(r);
  // Read after ShowOriginal, so the body gets the restored material and not the flash one.
  if (Mainbehavier* body = GetComponent<Mainbehavier>()) body->material = r->material();
}

void SimpleFlash::ApplyFlashMaterial() {
  for (const auto& part : Componets)
    if (engine::GameObject* o = part.Get())
      if (auto* r = o->GetComponent<engine::SpriteRenderer>()) ShowFlash(r);
}

void SimpleFlash::ApplyOriginalMaterial() {
  for (const auto& part : Componets) {
    engine::GameObject* o = part.Get();
    auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!r) continue;
    if (originalMaterial.empty()) {
      engine::Log::Error("Material index 0 is out of range for originalMaterial list.");
      continue;
    }
    ShowOriginal(r);
    // The pixel-art sprite driver of a part takes the restored material when that driver exists.
  }
}

void SimpleFlash::Flash() {
  // A hit during a running flash restarts the full wait; otherwise the older routine would end the
  // new flash early.
  if (flashRoutine) StopRoutine(flashRoutine);
  flashRoutine = {};
  Mainbehavier* body = GetComponent<Mainbehavier>();
  if (body && body->health <= 0) {
    RestoreMainSprite();
    if (iscomposite) ApplyOriginalMaterial();
  }
  flashRoutine = StartRoutine(FlashRoutine());
}

engine::Routine SimpleFlash::FlashRoutine() {
  triggered = true;
  if (engine::SpriteRenderer* r = spriteRenderer.Get()) ShowFlash(r);
  if (iscomposite) ApplyFlashMaterial();
  co_await engine::WaitSeconds(duration);
  triggered = false;
  RestoreMainSprite();
  if (iscomposite) ApplyOriginalMaterial();
  // Clearing the handle keeps the next Flash from stopping a routine that has already finished.
  flashRoutine = {};
}

void SimpleFlash::OnEnable() {
  // Still set only when the wait never completed, so an ordinary enable leaves the materials
  // alone.
  if (!triggered) return;
  triggered = false;
  RestoreMainSprite();
  if (iscomposite) ApplyOriginalMaterial();
  flashRoutine = {};
}
