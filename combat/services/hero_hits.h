// What an attack area or a projectile tells the hero body that owns it (heroes/kit/controlable.h):
// the melee damage passes through the hero's modifier when the area is armed, and every hit is
// reported so that the hero's kit hears of it. Implemented by the kit-driven body `Controlable`;
// found on the owner's object with GetComponent<HeroHitHooks>(). An owner without it (an enemy,
// another body) takes its damage unchanged and hears nothing.
#pragma once

class Attackdata;
class BulletCode;
class Mainbehavier;

class HeroHitHooks {
 public:
  // The outgoing melee damage after the hero's modifier (unchanged without one, never below 0).
  [[nodiscard]] virtual float ModifyOutgoingMeleeDamage(float damage) const = 0;
  // A projectile of this hero hit.
  virtual void OnHitEnemy(const Attackdata& data) = 0;
  // One of this body's attack areas hit and remembered `target`.
  virtual void OnHitEnemy(const Attackdata& data, Mainbehavier* target) = 0;
  // A projectile of this hero hit `target` (right after OnHitEnemy(data)).
  virtual void OnProjectileHitEnemy(BulletCode* projectile, Mainbehavier* target) = 0;

 protected:
  ~HeroHitHooks() = default;
};
