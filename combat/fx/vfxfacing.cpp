/*
 * Each Update passes the signed base direction to the effect found in Awake, and does nothing
 * while the effect or the watched transform is absent.
 */
#include "combat/fx/vfxfacing.h"

VEL_REGISTER_COMPONENT(VFX自动调整朝向);

void VFX自动调整朝向::Reflect(engine::TypeBuilder<VFX自动调整朝向>& b) {
  b.Field("t", &VFX自动调整朝向::t).Field("baseDirection", &VFX自动调整朝向::baseDirection).Field("facing", &VFX自动调整朝向::facing);
}

void VFX自动调整朝向::Awake() { vfx = GetComponent<engine::VisualEffect>(); }

void VFX自动调整朝向::Update() {
  engine::Transform* watched = t.Get();
  engine::VisualEffect* effect = vfx.Get();
  if (!watched || !effect) return;
  // Only the sign matters: a scale of -2 gives -1, and 0 gives 1.
  facing = watched->localScale().x >= 0 ? 1.0f : -1.0f;
  effect->SetFloat("Direction", facing * baseDirection.x);
}
