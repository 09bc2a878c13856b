/*
 * Makes a creature's sprite, and the listed parts of a composite one, flash by swapping material
 * and colour for `duration` seconds and then putting the recorded materials back. SelfStart does
 * the recording, so it has to run before the first Flash and while no flash is showing. Flash
 * starts a routine that applies the look, waits and restores. `triggered` marks a flash in
 * progress, which lets OnEnable finish one that was cut off.
 */
#include "combat/feedback/simpleflash.h"

#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "visuals/driver/pixel.h"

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

// Overwrites whatever duration was set before Start.
void SimpleFlash::Start() { duration = 0.1f; }

void SimpleFlash::SelfStart() {
  originalMaterial.clear();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  mainMaterial.reset();
  if (engine::SpriteRenderer* r = spriteRenderer.Get()) {
    mainMaterial = r->material();
    originalMaterial.push_back(mainMaterial);
  }
  // This empties the list filled above, so for a composite the creature's own material survives
  // only in `mainMaterial`.
  if (iscomposite) AddChildMaterials(transform());
}

void SimpleFlash::AddChildMaterials(engine::Transform* parent) {
  originalMaterial.clear();
  for (const auto& part : Componets) {
    engine::GameObject* o = part.Get();
    engine::SpriteRenderer* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    // A missing part or one without a sprite still adds a null entry, which keeps entry i matched
    // to part i.
    originalMaterial.push_back(r ? r->material() : nullptr);
  }
}

// Counts descendants at every depth, without the parent itself: two children, one with a child of
// its own, give 3.
int SimpleFlash::GetTotalChildCount(engine::Transform* parent) const {
  if (!parent) return 0;
  int n = 0;
  for (int i = 0; i < parent->childCount(); ++i) n += 1 + GetTotalChildCount(parent->GetChild(i));
  return n;
}

void SimpleFlash::ShowFlash(engine::SpriteRenderer* r) {
  // Without a flash material the sprite keeps its own and only takes the colour.
  if (flashMaterial) r->SetSharedMaterial(flashMaterial.Shared());
  r->color = Color;
}

void SimpleFlash::ShowOriginal(engine::SpriteRenderer* r, const std::shared_ptr<engine::Material>& m) {
  if (m) r->SetMaterial(m);
  // Only materials are recorded, so the colour becomes white whatever tint preceded the flash.
  r->color = engine::Color::White();
}

// Puts the recorded material back on the creature's own sprite and hands it to the body.
void SimpleFlash::RestoreMainSprite() {
  engine::SpriteRenderer* r = spriteRenderer.Get();
  if (!r) return;
  ShowOriginal(r, mainMaterial);
  if (Mainbehavier* body = GetComponent<Mainbehavier>()) body->material = r->material();
}

void SimpleFlash::RestoreAll() {
  RestoreMainSprite();
  if (iscomposite) ApplyOriginalMaterial();
}

void SimpleFlash::ApplyFlashMaterial() {
  for (const auto& part : Componets)
    if (engine::GameObject* o = part.Get())
      if (auto* r = o->GetComponent<engine::SpriteRenderer>()) ShowFlash(r);
}

// Each part gets the material recorded for it (entry i for part i).
void SimpleFlash::ApplyOriginalMaterial() {
  for (size_t i = 0; i < Componets.size(); ++i) {
    engine::GameObject* o = Componets[i].Get();
    auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!r) continue;
    // A part appended to the list after the recording has no entry here.
    if (i >= originalMaterial.size()) {
      engine::Log::Error("Material index " + std::to_string(i) + " is out of range for originalMaterial list.");
      continue;
    }
    ShowOriginal(r, originalMaterial[i]);
    if (auto* driver = o->GetComponent<pixel>()) driver->material = r->material();
  }
}

void SimpleFlash::Flash() {
  // Stopping the running routine keeps its restore from cutting the new flash short: a second call
  // 0.06 s into a 0.1 s flash starts a full wait again.
  if (flashRoutine) StopRoutine(flashRoutine);
  flashRoutine = {};
  Mainbehavier* body = GetComponent<Mainbehavier>();
  if (body && body->health <= 0) RestoreAll();
  flashRoutine = StartRoutine(FlashRoutine());
}

engine::Routine SimpleFlash::FlashRoutine() {
  triggered = true;
  if (engine::SpriteRenderer* r = spriteRenderer.Get()) ShowFlash(r);
  if (iscomposite) ApplyFlashMaterial();
  co_await engine::WaitSeconds(duration);
  triggered = false;
  RestoreAll();
  // Drops the finished routine's handle, so the next Flash has nothing to stop.
  flashRoutine = {};
}

void SimpleFlash::OnEnable() {
  // If the flag is still set, the routine never reached its restore, and without this the flash
  // look would stay on.
  if (!triggered) return;
  triggered = false;
  RestoreAll();
  flashRoutine = {};
}
